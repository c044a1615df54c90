#pragma once
// Helpers shared by the loader's source files.
#include <cstddef>

#include "math/Math.h"
#include "vox/VoxScene.h"
#include "voxel/BrickGrid.h"

namespace vb::voxdetail {

// The occupied box of a model, in model cells. An empty model has min (999, 999, 999) and max (0, 0, 0),
// so its size comes out negative.
struct ModelBox {
    Vec3Int min{999};
    Vec3Int max{0};
};

// Puts every voxel of the model into a grid over its occupied box; returns the number of bricks.
size_t FillGrid(const VoxGrid& model, BrickGrid& grid, ModelBox& box);

}  // namespace vb::voxdetail
