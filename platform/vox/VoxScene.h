#pragma once
// The scene as the editor shows it, flattened into one set of voxels in game axes (x and z horizontal, y
// up: the file's y becomes z and its z becomes y). Every visible shape (its transform, group and layer not
// hidden) is placed by the composed transforms of frame 0, once for every way down from the root to it
// (shared groups and shapes are instances): a model turns and mirrors about its pivot,
// floor(size / 2), and `_t` puts the pivot in the scene. A file without a scene graph shows its first model
// as it is (old animation files hold one model per frame and no scene).
#include <cstdint>
#include <optional>
#include <vector>

#include "vox/VoxFile.h"

namespace vb {

// One voxel of the flattened scene, in game axes, from the grid's min corner.
struct VoxCell {
    uint16_t x = 0, y = 0, z = 0;
    uint8_t color = 0;  // 1..255
    friend bool operator==(const VoxCell&, const VoxCell&) = default;
};

// Every cell at most once: where shapes overlap, the one later in the scene wins. Empty colour-0 voxels
// are dropped. Cells come in no particular order.
struct VoxGrid {
    int sizeX = 0, sizeY = 0, sizeZ = 0;  // the box around all visible models, game axes
    std::vector<VoxCell> cells;
};

// Larger scenes than this are taken as a broken transform rather than a building (the game's grids are
// dense over the box: 16 M cells are 16 MB of bricks and twice that while the scene is flattened).
inline constexpr int kVoxMaxSceneSide = 1024;            // cells per axis
inline constexpr int64_t kVoxMaxSceneCells = 1LL << 24;  // cells of the box
// Shared nodes multiply: a chain of groups each shown twice doubles with every level. Walking the scene
// visits at most this many nodes.
inline constexpr size_t kVoxMaxSceneVisits = size_t{1} << 22;
// Voxels placed by all shapes together (a model shown many times counts each time).
inline constexpr uint64_t kVoxMaxPlacedVoxels = uint64_t{1} << 27;

std::optional<VoxGrid> FlattenVox(const VoxFile& file, VoxError& error);

}  // namespace vb
