#pragma once
// What the checks of one validation share: the loaded world, the scene's file name for messages, the
// building list and street list of the scene, and the problems found so far.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "Validate.h"
#include "scene/World.h"

namespace vb {
class GameProc;
class IVoxObject;
class RoadProc;
class SceneObject;
class Crossroad;
class VoxLoader;
namespace bake {
struct LoadedModel;
}
}  // namespace vb

namespace vb::validate {

struct Context {
    World& world;
    std::string file;  // the scene as named in messages
    Options options;
    Report& report;
    GameProc* gameProc = nullptr;
    RoadProc* roadProc = nullptr;
    std::vector<IVoxObject*> buildings;  // the flow controller's list, entries that resolved
    std::vector<SceneObject*> roads;     // RoadProc.m_roads, null where the entry is empty

    void Problem(const std::string& object, const std::string& field, const std::string& what) {
        report.problems.push_back(fmt::format("{}: {}: {}: {}", file, object.empty() ? "(scene)" : object,
                                              field.empty() ? "-" : field, what));
    }
};

// The first component of the type in the scene, active or not.
template <typename T>
T* FindAny(World& world) {
    auto all = world.FindObjectsOfType<T>(true);
    return all.empty() ? nullptr : all.front();
}

// The checks, by area.
void CheckModels(Context& cx);     // ValidateModels.cpp: boxes, counts, caches, meshes of every loader
void CheckTemplates(Context& cx);  // ValidateTemplates.cpp: worker, truck, cars, walkers, spawned things
void CheckStreets(Context& cx);    // ValidateStreets.cpp: crossroads on their streets, roads on the axes
void CheckDrive(Context& cx);      // ValidateDrive.cpp: the truck's routes and the crew's walks, in order
void CheckInterface(Context& cx);  // ValidateInterface.cpp: handlers of controls, windows of tap targets

// The loader's baked mesh against the mesh its model makes (ValidateMesh.cpp): box, faces and colours.
void CheckBakedMesh(Context& cx, const VoxLoader& l, const std::string& where,
                    const bake::LoadedModel& model);

// The loaders' models, boxes, caches and meshes; object paths in messages get `prefix` in front.
void CheckLoaders(Context& cx, const std::vector<VoxLoader*>& loaders, const std::string& prefix);

// The street (a direct child of the scene's "streets" object) an object lies on, or null.
SceneObject* StreetOf(const SceneObject& object);
// Whether the street is open while the building at `index` of the list is being built: the streets of
// the road controller's list before that index, and every street not in that list (open from the start).
bool StreetOpenAt(const Context& cx, const SceneObject* street, size_t index);

}  // namespace vb::validate
