/*
 * Two passes over a model's voxel list: the first finds the occupied box, the second writes
 * colours relative to its low corner.
 */
#include "voxel/VoxLoaderDetail.h"

#include <algorithm>

namespace vb::voxdetail {

size_t FillGrid(const VoxGrid& model, BrickGrid& grid, ModelBox& box) {
    box = ModelBox{};
    grid.Reset(Vec3Int{0});
    if (model.cells.empty()) return 0;
    Vec3Int lo{INT32_MAX}, hi{INT32_MIN};
    for (const VoxCell& c : model.cells) {
        lo = glm::min(lo, Vec3Int(c.x, c.y, c.z));
        hi = glm::max(hi, Vec3Int(c.x, c.y, c.z));
    }
    box.min = lo;
    box.max = hi;
    // Both corners are inclusive: x from 2 to 5 needs 4 cells.
    grid.Reset(hi - lo + Vec3Int{1});  // within the flattener's limits, so it fits
    size_t bricks = 0;
    uint8_t* cells = grid.Row(0, 0);
    for (const VoxCell& c : model.cells) {
        const size_t at = grid.Index(c.x - lo.x, c.y - lo.y, c.z - lo.z);
        // A cell already holding a nonzero colour is not counted again; the last duplicate's
        // colour wins.
        bricks += cells[at] == 0;
        cells[at] = c.color;
    }
    return bricks;
}

}  // namespace vb::voxdetail
