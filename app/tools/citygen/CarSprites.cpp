#include "CarSprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Palette.h"
#include "math/Math.h"

namespace vb::citygen {
namespace {

constexpr int kCell = 8;                                     // pixels across half a cell's top diamond
constexpr int kRise = 9;                                     // pixels a cell stands tall
constexpr int kMargin = 4;                                   // pixels of clear border
constexpr int kPictureWidth = 144, kPictureHeight = 128;     // pixels: room for the longest car
constexpr std::array<float, 3> kLight{1.08f, 0.86f, 0.68f};  // top, left face, right face

uint32_t Shaded(uint32_t abgr, float f) {
    const auto ch = [&](int shift) {
        return static_cast<uint32_t>(
            std::clamp(static_cast<float>((abgr >> shift) & 0xff) * f, 0.0f, 255.0f));
    };
    return ch(0) | ch(8) << 8 | ch(16) << 16 | 0xff000000u;  // r, g, b as the palette keeps them; opaque
}

bool InsideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const auto side = [](Vec2 u, Vec2 v, Vec2 w) {
        return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x);
    };
    const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

}  // namespace

std::string CarSpritePath(const std::string& carTemplate) {
    return "sprites/cars/" + carTemplate + ".png";
}

CityImage VoxelPicture(const Canvas& model) {
    // The car faces +z; the picture looks at it from its front right (+x, +z), from above: a cell (x, y, z)
    // lands at screen x = (x - z) * kCell, screen y = (x + z) * kCell / 2 - y * kRise (y down the picture).
    const int sx = model.SizeX(), sy = model.SizeY(), sz = model.SizeZ();
    const auto project = [&](float x, float y, float z) {
        return Vec2((x - z) * kCell, (x + z) * kCell / 2.0f - y * kRise);
    };
    const Vec2 lo(project(0, static_cast<float>(sy), static_cast<float>(sz)).x,
                  project(0, static_cast<float>(sy), 0).y);
    const Vec2 hi(project(static_cast<float>(sx), 0, 0).x,
                  project(static_cast<float>(sx), 0, static_cast<float>(sz)).y);
    // Every car on a picture of one size, centred, so the cards show them at one scale, undistorted.
    CityImage img;
    img.width = std::max(kPictureWidth, static_cast<int>(hi.x - lo.x) + 2 * kMargin);
    img.height = std::max(kPictureHeight, static_cast<int>(hi.y - lo.y) + 2 * kMargin);
    img.rgba.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4, 0);
    const Vec2 offset =
        (Vec2(static_cast<float>(img.width), static_cast<float>(img.height)) - (hi - lo)) / 2.0f - lo;
    const auto fill = [&](const std::array<Vec2, 4>& quad, uint32_t colour) {
        const Vec2 qmin = glm::min(glm::min(quad[0], quad[1]), glm::min(quad[2], quad[3])) + offset;
        const Vec2 qmax = glm::max(glm::max(quad[0], quad[1]), glm::max(quad[2], quad[3])) + offset;
        for (int py = std::max(0, static_cast<int>(qmin.y));
             py < std::min(img.height, static_cast<int>(qmax.y) + 1); ++py)
            for (int px = std::max(0, static_cast<int>(qmin.x));
                 px < std::min(img.width, static_cast<int>(qmax.x) + 1); ++px) {
                const Vec2 p = Vec2(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f) - offset;
                if (!InsideTriangle(p, quad[0], quad[1], quad[2]) &&
                    !InsideTriangle(p, quad[0], quad[2], quad[3]))
                    continue;
                uint8_t* d = &img.rgba[(static_cast<size_t>(py) * static_cast<size_t>(img.width) +
                                        static_cast<size_t>(px)) *
                                       4];
                d[0] = static_cast<uint8_t>(colour), d[1] = static_cast<uint8_t>(colour >> 8),
                d[2] = static_cast<uint8_t>(colour >> 16), d[3] = 255;
            }
    };
    // Far to near: later cells cover earlier ones.
    struct Filled {
        int x, y, z;
    };
    std::vector<Filled> cells;
    for (int x = 0; x < sx; ++x)
        for (int y = 0; y < sy; ++y)
            for (int z = 0; z < sz; ++z)
                if (model.Get(x, y, z)) cells.push_back({x, y, z});
    std::sort(cells.begin(), cells.end(), [](const Filled& a, const Filled& b) {
        if (a.x + a.z != b.x + b.z) return a.x + a.z < b.x + b.z;
        return a.y < b.y;
    });
    const VoxPalette& pal = CityPalette();
    for (const Filled& c : cells) {
        const uint32_t colour = pal.Color(model.Get(c.x, c.y, c.z));
        const float x = static_cast<float>(c.x), y = static_cast<float>(c.y), z = static_cast<float>(c.z);
        const float t = y + 1;
        // The top, the right side (+x) and the front (+z): the three faces a viewer at the front right sees.
        fill({project(x, t, z), project(x + 1, t, z), project(x + 1, t, z + 1), project(x, t, z + 1)},
             Shaded(colour, kLight[0]));
        fill({project(x + 1, t, z), project(x + 1, y, z), project(x + 1, y, z + 1), project(x + 1, t, z + 1)},
             Shaded(colour, kLight[2]));
        fill({project(x, t, z + 1), project(x, y, z + 1), project(x + 1, y, z + 1), project(x + 1, t, z + 1)},
             Shaded(colour, kLight[1]));
    }
    return img;
}

void AddCarSprite(Output& out, const std::string& carTemplate, const Canvas& model) {
    out.AddBytes(CarSpritePath(carTemplate), PngBytes(VoxelPicture(model)));
}

}  // namespace vb::citygen
