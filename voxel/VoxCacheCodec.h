#pragma once
// The voxel cache format: a headerless stream of single bytes, one row per (layer y, row x) of the
// building's box, layers outermost. A row describes cells z = 0 .. n.z as records (skip, count, colours):
// `skip` empty cells, then `count` filled cells with their palette indices. A record with count 0 ends the
// row (its skip is ignored); a row whose last run ends on its last cell has no such terminator. The box is
// not in the stream: it comes from the building (n = size, the max corner minus the min corner).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "math/Math.h"
#include "voxel/BrickGrid.h"

namespace vb {

// One run of bricks as decoded: row (x, y), its first cell z, its length.
struct CacheRun {
    int x = 0, y = 0, z = 0, count = 0;
};

// Decodes a cache into a grid of the box's extent (n + 1 per axis), run by run, so that a timed load can
// stop between runs. It never reads past the data nor writes past a row: a stream that ends early, a run
// that leaves the box, a colour 0 or bytes after the last row stop it with an error.
class VoxCacheDecoder {
public:
    enum class Step { Run, Done, Failed };

    // `grid` must have been Reset to n + (1, 1, 1); a box with a negative axis has no rows.
    VoxCacheDecoder(std::span<const uint8_t> data, BrickGrid& grid, const Vec3Int& n);

    // Decodes up to and including the next run of bricks (empty rows on the way are consumed).
    Step Next(CacheRun& run);
    // Decodes everything that is left.
    Step Finish();

    size_t Pos() const { return m_pos; }
    int64_t Bricks() const { return m_bricks; }
    const std::string& Error() const { return m_error; }

private:
    Step Fail(std::string what);
    void EndRow();

    std::span<const uint8_t> m_data;
    BrickGrid& m_grid;
    Vec3Int m_n;
    size_t m_pos = 0;
    int m_x = 0, m_y = 0, m_z = 0;
    bool m_done = false;
    int64_t m_bricks = 0;
    std::string m_error;
};

// The cache of a grid, or nothing (with the reason) when a gap between runs is longer than a skip byte can
// say (255 cells), which only a row longer than 256 cells can have.
std::optional<std::vector<uint8_t>> EncodeVoxCache(const BrickGrid& grid, std::string* error = nullptr);

}  // namespace vb
