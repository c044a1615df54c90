#pragma once

namespace vb {

// Registers the voxel building components (VoxLoader) with the scene files.
void RegisterVoxelComponents();

}  // namespace vb
