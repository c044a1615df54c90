/*
 * Holds a dense grid of palette indices, one byte per cell, where 0 means empty, and turns it into
 * a .vox model. Shapes are drawn with Fill or cell by cell through Set; both add the origin to x
 * and z, never to y, and drop what lies outside the box. Occupied, Cropped, Turned and ToVox read
 * the cells by raw box index instead, so the origin plays no part in the coordinates they use.
 */
#include "Canvas.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "Palette.h"

namespace vb::citygen {

// Sizes below 1 become 1, so there is always at least one cell. m_cells is sized from the clamped
// members, which works because they are declared before it.
Canvas::Canvas(int sizeX, int sizeY, int sizeZ)
    : m_sx(std::max(sizeX, 1)),
      m_sy(std::max(sizeY, 1)),
      m_sz(std::max(sizeZ, 1)),
      m_cells(static_cast<size_t>(m_sx) * static_cast<size_t>(m_sy) * static_cast<size_t>(m_sz), 0) {}

void Canvas::Fill(int x0, int y0, int z0, int x1, int y1, int z1, uint8_t c) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    if (z0 > z1) std::swap(z0, z1);
    // The corners must be sorted before clipping: a box wholly outside then ends up with a low
    // bound above its high one, and the loops below do nothing.
    x0 += m_ox, x1 += m_ox, z0 += m_oz, z1 += m_oz;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), z0 = std::max(z0, 0);
    x1 = std::min(x1, m_sx - 1), y1 = std::min(y1, m_sy - 1), z1 = std::min(z1, m_sz - 1);
    for (int y = y0; y <= y1; ++y)
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) m_cells[Index(x, y, z)] = c;
}

void Canvas::Walls(int x0, int z0, int x1, int z1, int y0, int y1, uint8_t c) {
    Fill(x0, y0, z0, x1, y1, z0, c);
    Fill(x0, y0, z1, x1, y1, z1, c);
    Fill(x0, y0, z0, x0, y1, z1, c);
    Fill(x1, y0, z0, x1, y1, z1, c);
}

// Tests cell centres, hence the 0.5. With cx = 4.5 and r = 2.5, columns 2 to 6 pass along the
// middle row; a shell keeps distances from 1.5 to 2.5. Unlike Fill, y0 above y1 draws nothing.
void Canvas::Cylinder(float cx, float cz, float r, int y0, int y1, uint8_t c, bool shell) {
    const int xa = static_cast<int>(std::floor(cx - r)), xb = static_cast<int>(std::ceil(cx + r));
    const int za = static_cast<int>(std::floor(cz - r)), zb = static_cast<int>(std::ceil(cz + r));
    for (int z = za; z <= zb; ++z)
        for (int x = xa; x <= xb; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dz = static_cast<float>(z) + 0.5f - cz;
            const float d = std::sqrt(dx * dx + dz * dz);
            if (d > r || (shell && d < r - 1.0f)) continue;
            for (int y = y0; y <= y1; ++y) Set(x, y, z, c);
        }
}

void Canvas::Sphere(float cx, float cy, float cz, float r, uint8_t c) {
    // The extra cell makes up for the casts below, which cut the centre towards zero.
    const int r1 = static_cast<int>(std::ceil(r)) + 1;
    for (int y = static_cast<int>(cy) - r1; y <= static_cast<int>(cy) + r1; ++y)
        for (int z = static_cast<int>(cz) - r1; z <= static_cast<int>(cz) + r1; ++z)
            for (int x = static_cast<int>(cx) - r1; x <= static_cast<int>(cx) + r1; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy,
                            dz = static_cast<float>(z) + 0.5f - cz;
                if (dx * dx + dy * dy + dz * dz <= r * r) Set(x, y, z, c);
            }
}

int Canvas::Count() const {
    return static_cast<int>(std::count_if(m_cells.begin(), m_cells.end(), [](uint8_t c) { return c != 0; }));
}

std::optional<Canvas::Box> Canvas::Occupied() const {
    // Starts inside out, so the first filled cell sets both corners; max.x still at -1 means none
    // was found.
    Box b{{m_sx, m_sy, m_sz}, {-1, -1, -1}};
    for (int y = 0; y < m_sy; ++y)
        for (int z = 0; z < m_sz; ++z)
            for (int x = 0; x < m_sx; ++x) {
                if (m_cells[Index(x, y, z)] == 0) continue;
                b.min = {std::min(b.min.x, x), std::min(b.min.y, y), std::min(b.min.z, z)};
                b.max = {std::max(b.max.x, x), std::max(b.max.y, y), std::max(b.max.z, z)};
            }
    if (b.max.x < 0) return std::nullopt;
    return b;
}

Canvas Canvas::Cropped() const {
    const auto box = Occupied();
    if (!box) return Canvas(1, 1, 1);
    Canvas out(box->max.x - box->min.x + 1, box->max.y - box->min.y + 1, box->max.z - box->min.z + 1);
    for (int y = 0; y < out.m_sy; ++y)
        for (int z = 0; z < out.m_sz; ++z)
            for (int x = 0; x < out.m_sx; ++x)
                out.m_cells[out.Index(x, y, z)] =
                    m_cells[Index(x + box->min.x, y + box->min.y, z + box->min.z)];
    return out;
}

Canvas Canvas::Turned(int turns) const {
    // Brings negative turns into 0 to 3 as well: -1 becomes 3.
    turns = ((turns % 4) + 4) % 4;
    if (turns == 0) return *this;
    const bool swap = turns % 2 == 1;
    Canvas out(swap ? m_sz : m_sx, m_sy, swap ? m_sx : m_sz);
    for (int y = 0; y < m_sy; ++y)
        for (int z = 0; z < m_sz; ++z)
            for (int x = 0; x < m_sx; ++x) {
                int nx = x, nz = z;
                switch (turns) {
                    case 1:
                        // With m_sx = 5, the cell at x = 4, z = 0 lands at x = 0, z = 0.
                        nx = z, nz = m_sx - 1 - x;
                        break;  // +x goes to -z
                    case 2:
                        nx = m_sx - 1 - x, nz = m_sz - 1 - z;
                        break;
                    default:
                        nx = m_sz - 1 - z, nz = x;
                        break;
                }
                out.m_cells[out.Index(nx, y, nz)] = m_cells[Index(x, y, z)];
            }
    return out;
}

// The offset adds to this canvas's own origin, while the origin of `other` is ignored. Parts that
// stick out are clipped by Set.
void Canvas::Stamp(const Canvas& other, int ox, int oy, int oz) {
    for (int y = 0; y < other.m_sy; ++y)
        for (int z = 0; z < other.m_sz; ++z)
            for (int x = 0; x < other.m_sx; ++x)
                if (const uint8_t c = other.m_cells[other.Index(x, y, z)]) Set(x + ox, y + oy, z + oz, c);
}

std::optional<VoxFile> Canvas::ToVox(std::string& error) const {
    // This check comes first because the coordinates are narrowed to bytes below. `error` is
    // written only on failure.
    if (m_sx > kVoxMaxModelSide || m_sy > kVoxMaxModelSide || m_sz > kVoxMaxModelSide) {
        error = fmt::format("a model of {} x {} x {} cells is larger than {} on a side", m_sx, m_sy, m_sz,
                            kVoxMaxModelSide);
        return std::nullopt;
    }
    VoxFile file;
    file.version = 150;
    file.palette = CityPalette();
    VoxModel model;
    // File axes: the game's z is the file's y, the game's y (up) the file's z.
    model.sizeX = m_sx;
    model.sizeY = m_sz;
    model.sizeZ = m_sy;
    for (int y = 0; y < m_sy; ++y)
        for (int z = 0; z < m_sz; ++z)
            for (int x = 0; x < m_sx; ++x)
                if (const uint8_t c = m_cells[Index(x, y, z)])
                    model.voxels.push_back(
                        {static_cast<uint8_t>(x), static_cast<uint8_t>(z), static_cast<uint8_t>(y), c});
    file.models.push_back(std::move(model));
    return file;
}

}  // namespace vb::citygen
