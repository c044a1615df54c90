/*
 * Makes the building component types known to the scene-file registry and, once a scene exists,
 * sets up its hubs and then its upgradable buildings. Registration has to come before any scene
 * naming these types is read.
 */
#include "voxel/BuildingComponents.h"

#include "scene/World.h"
#include "scenefile/ComponentRegistry.h"
#include "voxel/ChildOnOff.h"
#include "voxel/DisableColliderNavmesh.h"
#include "voxel/SpawnObject.h"
#include "voxel/UpgradableBuilding.h"
#include "voxel/VoxObject.h"
#include "voxel/VoxObjectHub.h"
#include "voxel/VoxelComponents.h"

namespace vb {

void RegisterBuildingComponents() {
    RegisterVoxelComponents();
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<VoxObject>();
    r.Register<VoxObjectHub>();
    r.Register<UpgradableBuilding>();
    r.Register<ChildOnOff>();
    r.Register<SpawnObject>();
    r.Register<DisableColliderNavmesh>();
}

void PrepareBuildings(World& world) {
    for (VoxObjectHub* hub : world.FindObjectsOfType<VoxObjectHub>(true)) hub->Prepare();
    // InitList returns at once on a building that is already set up, so repeating this cannot
    // clear a finished variant.
    for (UpgradableBuilding* u : world.FindObjectsOfType<UpgradableBuilding>(true)) u->InitList();
}

}  // namespace vb
