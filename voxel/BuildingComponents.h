#pragma once
// The building components of scene files, and the scene-start step of composite buildings.

namespace vb {

class World;

// Registers VoxObject, VoxObjectHub, UpgradableBuilding and the completion reactions ChildOnOff,
// SpawnObject and DisableColliderNavmesh (and the loader, VoxLoader) with the scene files.
void RegisterBuildingComponents();

// The scene-start step of every hub (member list, unfinished members' loaders cleared) and every
// upgradable building (variant list, loaders cleared), inactive ones included. Call it once the scene is
// loaded and before the first restore pass; it runs once per building, so later calls change nothing.
void PrepareBuildings(World& world);

}  // namespace vb
