/*
 * Sizes the grid, turns flat indices back into cells and scans for filled ones.
 */
#include "voxel/BrickGrid.h"

#include <algorithm>
#include <cstring>

namespace vb {

bool BrickGrid::Reset(const Vec3Int& extent) {
    // Emptied first, so both early returns leave an empty grid.
    m_cells.clear();
    m_extent = Vec3Int{0};
    if (extent.x <= 0 || extent.y <= 0 || extent.z <= 0) return true;
    const int64_t cells = int64_t{extent.x} * extent.y * extent.z;
    if (cells > kMaxCells) return false;
    m_extent = extent;
    m_cells.assign(static_cast<size_t>(cells), 0);
    return true;
}

// Inverse of Index; the grid must not be empty, as its extents are divisors. With extents x = 4
// and z = 5, index 33 is row 6, giving x 2, y 1, z 3.
Vec3Int BrickGrid::CellOf(size_t index) const {
    const auto ez = static_cast<size_t>(m_extent.z), ex = static_cast<size_t>(m_extent.x);
    const size_t row = index / ez;
    return {static_cast<int>(row % ex), static_cast<int>(row / ex), static_cast<int>(index % ez)};
}

size_t BrickGrid::NextFilled(size_t from, size_t to) const {
    const uint8_t* p = m_cells.data();
    size_t i = from;
    // Empty stretches are skipped eight cells at a time.
    for (; i < to && (i & 7); ++i)
        if (p[i]) return i;
    for (; i + 8 <= to; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        // A nonzero word has a filled cell among its eight; the last loop finds which, and also
        // covers a tail shorter than eight.
        if (word) break;
    }
    for (; i < to; ++i)
        if (p[i]) return i;
    return to;
}

size_t BrickGrid::CountFilled() const {
    return static_cast<size_t>(m_cells.size() -
                               static_cast<size_t>(std::count(m_cells.begin(), m_cells.end(), 0)));
}

}  // namespace vb
