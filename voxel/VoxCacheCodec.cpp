/*
 * Converts between a brick grid and the stream of skip, count and colour records. The decoder
 * keeps its place (byte position, row and next cell) between calls, so one call of Next copies one
 * run into the grid and Finish repeats Next until it stops. The encoder visits the rows in the
 * same order, y outside and x inside, so a change to the format has to be made on both sides.
 */
#include "voxel/VoxCacheCodec.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace vb {

namespace {
constexpr int kMaxByte = 255;  // skip and count are single unsigned bytes
}

VoxCacheDecoder::VoxCacheDecoder(std::span<const uint8_t> data, BrickGrid& grid, const Vec3Int& n)
    : m_data(data), m_grid(grid), m_n(n) {
    // A negative axis ends the decoding at once without an error and without looking at the data.
    // A grid of the wrong extent also sets m_error, which Next tests before m_done, so it returns
    // Failed rather than Done.
    const bool noRows = n.x < 0 || n.y < 0 || n.z < 0;
    const bool gridFits = grid.Extent() == n + Vec3Int{1};
    m_done = noRows || !gridFits;
    if (!noRows && !gridFits)
        m_error = fmt::format("the grid is {} x {} x {}, the box needs {} x {} x {}", grid.Extent().x,
                              grid.Extent().y, grid.Extent().z, n.x + 1, n.y + 1, n.z + 1);
}

// m_pos moves past a record only once that record is accepted, so the message gives the start of
// the one that failed.
VoxCacheDecoder::Step VoxCacheDecoder::Fail(std::string what) {
    m_error = fmt::format("byte {}, row (x {}, y {}): {}", m_pos, m_x, m_y, what);
    m_done = true;
    return Step::Failed;
}

// With n.x = 1 the rows go (0, 0), (1, 0), (0, 1) and so on; y passing n.y ends the loop in Next.
void VoxCacheDecoder::EndRow() {
    m_z = 0;
    if (++m_x > m_n.x) {
        m_x = 0;
        ++m_y;
    }
}

VoxCacheDecoder::Step VoxCacheDecoder::Next(CacheRun& run) {
    if (!m_error.empty()) return Step::Failed;
    if (m_done) return Step::Done;
    const uint8_t* d = m_data.data();
    const size_t size = m_data.size();
    while (m_y <= m_n.y) {
        // m_pos never exceeds size, so this unsigned subtraction cannot wrap.
        if (size - m_pos < 2) return Fail(fmt::format("the cache ends after {} bytes, inside the box", size));
        const int skip = d[m_pos], count = d[m_pos + 1];
        if (count == 0) {  // the row's terminator
            m_pos += 2;
            EndRow();
            continue;
        }
        // The skip counts from the cell after the previous run. With n.z = 9 and m_z = 4, skip 2
        // and count 4 fill cells 6 to 9, which just fits.
        const int z = m_z + skip;
        if (z + count - 1 > m_n.z)
            return Fail(fmt::format("a run of {} at z {} runs past the box (z 0..{})", count, z, m_n.z));
        if (size - m_pos - 2 < static_cast<size_t>(count))
            return Fail(fmt::format("the cache ends inside a run of {} bricks", count));
        const uint8_t* colours = d + m_pos + 2;
        // A zero would be counted in m_bricks yet read as an empty cell, so the count would no
        // longer match the grid.
        if (std::memchr(colours, 0, static_cast<size_t>(count)))
            return Fail("a brick of colour 0 (empty) inside a run");
        std::memcpy(m_grid.Row(m_x, m_y) + z, colours, static_cast<size_t>(count));
        run = {m_x, m_y, z, count};
        m_pos += 2 + static_cast<size_t>(count);
        m_bricks += count;
        m_z = z + count;
        // No terminator follows a run that reaches the last cell. Without this the next row's
        // first record would be read as part of this row.
        if (m_z > m_n.z) EndRow();
        return Step::Run;
    }
    m_done = true;
    // Leftover bytes show up only after the last row, so the grid is already filled when this
    // returns Failed.
    if (m_pos != size)
        return Fail(
            fmt::format("{} bytes follow the last row (the box is too small for this cache)", size - m_pos));
    return Step::Done;
}

VoxCacheDecoder::Step VoxCacheDecoder::Finish() {
    CacheRun run;
    Step s;
    while ((s = Next(run)) == Step::Run) {
    }
    return s;
}

std::optional<std::vector<uint8_t>> EncodeVoxCache(const BrickGrid& grid, std::string* error) {
    std::vector<uint8_t> out;
    const Vec3Int e = grid.Extent();
    // An empty grid gives an empty stream, not nullopt.
    if (grid.Empty()) return out;
    // An estimate of a quarter of the cells filled plus two bytes a row; the vector still grows if
    // that is too little.
    out.reserve(grid.CellCount() / 4 + 2 * static_cast<size_t>(e.x) * static_cast<size_t>(e.y));
    for (int y = 0; y < e.y; ++y)
        for (int x = 0; x < e.x; ++x) {
            const uint8_t* row = grid.Row(x, y);
            int end = 0;  // where the previous run ended
            int z = 0;
            while (true) {
                while (z < e.z && !row[z]) ++z;
                if (z == e.z) break;
                int runEnd = z;
                while (runEnd < e.z && row[runEnd]) ++runEnd;
                // A gap of 256 would become 0 in the byte cast and shift the run. It cannot be
                // split over two records, because a count of 0 ends the row.
                if (z - end > kMaxByte) {
                    if (error)
                        *error = fmt::format("row (x {}, y {}) has a gap of {} cells before z {}", x, y,
                                             z - end, z);
                    return std::nullopt;
                }
                int skip = z - end;
                // Long runs are split: 300 bricks after a gap of 4 become (4, 255) and (0, 45),
                // each followed by its colours.
                for (int at = z; at < runEnd;) {
                    const int count = std::min(kMaxByte, runEnd - at);
                    out.push_back(static_cast<uint8_t>(skip));
                    out.push_back(static_cast<uint8_t>(count));
                    out.insert(out.end(), row + at, row + at + count);
                    at += count;
                    skip = 0;
                }
                end = z = runEnd;
            }
            // A row without bricks still has end at 0, so it gets a terminator too.
            if (end != e.z) {
                out.push_back(0);
                out.push_back(0);
            }
        }
    return out;
}

}  // namespace vb
