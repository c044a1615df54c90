#pragma once
// The brick grid of a building: one palette index per cell of its occupied box (0 = empty), stored layer
// by layer (y), row by row within a layer (x), cell by cell along a row (z). That is the order bricks are
// laid in and caches are written in, so both walk the memory straight through.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "math/Math.h"

namespace vb {

class BrickGrid {
public:
    // Far beyond any building (64 x 64 x 96 is a tall one), small enough to allocate on a phone.
    static constexpr int64_t kMaxCells = int64_t{1} << 26;

    BrickGrid() = default;
    // An extent with an axis of 0 or less makes an empty grid. False (and an empty grid) when the extent is
    // more than kMaxCells.
    bool Reset(const Vec3Int& extent);

    const Vec3Int& Extent() const { return m_extent; }
    bool Empty() const { return m_cells.empty(); }
    size_t CellCount() const { return m_cells.size(); }
    size_t LayerCells() const { return static_cast<size_t>(m_extent.x) * static_cast<size_t>(m_extent.z); }
    bool Contains(int x, int y, int z) const {
        return x >= 0 && y >= 0 && z >= 0 && x < m_extent.x && y < m_extent.y && z < m_extent.z;
    }
    size_t Index(int x, int y, int z) const {
        return (static_cast<size_t>(y) * static_cast<size_t>(m_extent.x) + static_cast<size_t>(x)) *
                   static_cast<size_t>(m_extent.z) +
               static_cast<size_t>(z);
    }
    Vec3Int CellOf(size_t index) const;
    uint8_t At(int x, int y, int z) const { return m_cells[Index(x, y, z)]; }
    void Set(int x, int y, int z, uint8_t color) { m_cells[Index(x, y, z)] = color; }
    // The cells z = 0 .. extent.z - 1 of row (x, y).
    uint8_t* Row(int x, int y) { return m_cells.data() + Index(x, y, 0); }
    const uint8_t* Row(int x, int y) const { return m_cells.data() + Index(x, y, 0); }
    std::span<const uint8_t> Cells() const { return m_cells; }
    // Index of the first filled cell in [from, to), or `to` when there is none.
    size_t NextFilled(size_t from, size_t to) const;
    size_t CountFilled() const;

private:
    Vec3Int m_extent{0};
    std::vector<uint8_t> m_cells;
};

}  // namespace vb
