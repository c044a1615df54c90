#pragma once
// A city the size of the game's: 60 finished buildings of 2,000 to 20,000 voxels (greedy meshes of the
// finished form), one building half built from 400 brick parts, a ground with its streets, cars and
// workers that move every frame, a HUD, and the camera rig framing all of it (or the current building).
#include <vector>

#include "math/Math.h"
#include "scene/World.h"

namespace vb {

class SceneObject;

struct SyntheticCity {
    SceneObject* camera = nullptr;
    std::vector<SceneObject*> movers;  // cars and workers
    Vec3 currentBuilding{0};
    long long voxels = 0;
};

inline constexpr int kCityBuildings = 60;
inline constexpr int kCityParts = 400;

SyntheticCity BuildSyntheticCity(World& world, Vec2 screen, uint64_t seed = 7);
// Moves the cars and workers one frame on.
void MoveTraffic(SyntheticCity& city, float t);
// The camera over the whole city (zoomed out all the way), or close over the current building.
void FrameWholeCity(SyntheticCity& city);
void FrameCurrentBuilding(SyntheticCity& city);

}  // namespace vb
