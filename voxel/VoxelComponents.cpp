/*
 * Adds VoxLoader to the shared component registry used for scene files.
 */
#include "voxel/VoxelComponents.h"

#include "scenefile/ComponentRegistry.h"
#include "voxel/VoxLoader.h"

namespace vb {

void RegisterVoxelComponents() {
    ComponentRegistry::Instance().Register<VoxLoader>();
}

}  // namespace vb
