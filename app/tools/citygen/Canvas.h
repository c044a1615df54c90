#pragma once
// A dense box of voxels in game axes (x and z on the ground, y up) that the model makers draw into, and
// its conversion to a .vox file (file axes are z up: game (x, y, z) is file (x, z, y)). Drawing outside the
// box is ignored, so shapes may be drawn generously and clipped.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vox/VoxFile.h"

namespace vb::citygen {

struct Cell {
    int x = 0, y = 0, z = 0;
};

class Canvas {
public:
    Canvas(int sizeX, int sizeY, int sizeZ);

    int SizeX() const { return m_sx; }
    int SizeY() const { return m_sy; }
    int SizeZ() const { return m_sz; }
    // Where drawing coordinates (0, 0, 0) fall in the box: lets a model draw sills and awnings at negative
    // coordinates around its footprint.
    void SetOrigin(int ox, int oz) { m_ox = ox, m_oz = oz; }
    bool Inside(int x, int y, int z) const {
        x += m_ox, z += m_oz;
        return x >= 0 && y >= 0 && z >= 0 && x < m_sx && y < m_sy && z < m_sz;
    }

    uint8_t Get(int x, int y, int z) const {
        return Inside(x, y, z) ? m_cells[Index(x + m_ox, y, z + m_oz)] : 0;
    }
    void Set(int x, int y, int z, uint8_t c) {
        if (Inside(x, y, z)) m_cells[Index(x + m_ox, y, z + m_oz)] = c;
    }
    // Sets only cells that are filled already (paints a surface) or only empty ones.
    void Paint(int x, int y, int z, uint8_t c) {
        if (Get(x, y, z) != 0) Set(x, y, z, c);
    }
    void SetIfEmpty(int x, int y, int z, uint8_t c) {
        if (Inside(x, y, z) && Get(x, y, z) == 0) Set(x, y, z, c);
    }

    // Boxes with inclusive corners, in any order.
    void Fill(int x0, int y0, int z0, int x1, int y1, int z1, uint8_t c);
    void Clear(int x0, int y0, int z0, int x1, int y1, int z1) { Fill(x0, y0, z0, x1, y1, z1, 0); }
    // The four walls around [x0, x1] x [z0, z1] from y0 to y1.
    void Walls(int x0, int z0, int x1, int z1, int y0, int y1, uint8_t c);
    // A vertical cylinder (centre cx, cz; radius r) from y0 to y1; `shell` keeps only its wall.
    void Cylinder(float cx, float cz, float r, int y0, int y1, uint8_t c, bool shell = false);
    void Sphere(float cx, float cy, float cz, float r, uint8_t c);

    int Count() const;
    // The occupied box, or nothing for an empty canvas.
    struct Box {
        Cell min, max;
    };
    std::optional<Box> Occupied() const;
    // A copy cut to the occupied box (so its offset is 0 and its lowest layer is y = 0); origin 0.
    Canvas Cropped() const;
    // A copy turned about the vertical by a quarter turn `turns` times; one turn takes -z to -x (and +x
    // to -z), so a front drawn at z = 0 faces -x after one turn, +z after two and +x after three.
    Canvas Turned(int turns) const;
    // Draws another canvas into this one at an offset; empty cells of `other` leave this one untouched.
    void Stamp(const Canvas& other, int ox, int oy, int oz);

    // As a one-model .vox file with the city palette; nothing (with the reason) when it does not fit.
    std::optional<VoxFile> ToVox(std::string& error) const;

private:
    size_t Index(int x, int y, int z) const {
        return (static_cast<size_t>(y) * static_cast<size_t>(m_sz) + static_cast<size_t>(z)) *
                   static_cast<size_t>(m_sx) +
               static_cast<size_t>(x);
    }

    int m_sx, m_sy, m_sz;
    int m_ox = 0, m_oz = 0;
    std::vector<uint8_t> m_cells;
};

}  // namespace vb::citygen
