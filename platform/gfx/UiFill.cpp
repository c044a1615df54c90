/*
 * Turns a widget's shape into triangle lists in the unit square. Both entry points append to the
 * caller's vector and keep no state, so the caller clears it between widgets. Bars are cut as
 * rectangles, radial fills as a fan round the centre, and sliced images as a grid of up to nine
 * rectangles.
 */
#include "gfx/UiFill.h"

#include <algorithm>
#include <cmath>

namespace vb {

namespace {

void Rect(Vec2 a, Vec2 b, std::vector<Vec2>& out) {
    if (b.x <= a.x || b.y <= a.y) return;
    out.insert(out.end(), {a, {b.x, a.y}, b, a, b, {a.x, b.y}});
}

// Where the ray from the centre at `degrees` (clockwise from up) leaves the square.
Vec2 Edge(float degrees) {
    const Vec2 d{std::sin(degrees * kDeg2Rad), std::cos(degrees * kDeg2Rad)};
    // Stretches the direction until its longer component is half a side: at 45 degrees both are
    // 0.707, t is 0.707 and the point is the corner (1, 1).
    const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return Vec2(0.5f) + d * t;
}

}  // namespace

void FillTriangles(ImageType type, FillMethod method, int origin, float amount, std::vector<Vec2>& out) {
    if (type != ImageType::Filled) return Rect({0, 0}, {1, 1}, out);
    // NaN would pass through std::clamp, so it becomes an empty fill first.
    const float f = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    if (f <= 0) return;
    switch (method) {
        case FillMethod::Horizontal:
            return origin == 1 ? Rect({1 - f, 0}, {1, 1}, out) : Rect({0, 0}, {f, 1}, out);
        case FillMethod::Vertical:
            return origin == 1 ? Rect({0, 1 - f}, {1, 1}, out) : Rect({0, 0}, {1, f}, out);
        case FillMethod::Radial360: {
            const float start = static_cast<float>(std::clamp(origin, 0, 3)) * 90.0f;
            // Origin 1 with amount 0.5 runs from 90 to 270 degrees: the rim is (1, 0.5), (1, 0),
            // (0, 0), (0, 0.5), three triangles over the lower half. The end can reach 630, hence
            // corners past 360.
            const float end = start + f * 360.0f;
            std::vector<Vec2> rim{Edge(start)};
            // The square's corners sit at 45, 135, 225 and 315 degrees; the rim must pass through them.
            for (float corner = 45.0f; corner < 720.0f; corner += 90.0f)
                if (corner > start && corner < end) rim.push_back(Edge(corner));
            rim.push_back(Edge(end));
            for (size_t i = 0; i + 1 < rim.size(); ++i)
                out.insert(out.end(), {Vec2(0.5f), rim[i + 1], rim[i]});
            return;
        }
    }
}

void SlicedTriangles(Vec2 rectSize, Vec2 spriteSize, Vec4 border, std::vector<SlicedPoint>& out) {
    if (rectSize.x <= 0 || rectSize.y <= 0 || spriteSize.x <= 0 || spriteSize.y <= 0) return;
    border = glm::max(border, Vec4(0));
    const float across = border.x + border.z, up = border.y + border.w;
    // One factor serves both axes. Borders of 15 + 15 in a width of 20 give k = 2/3: the side
    // columns take half each and the middle one is left empty.
    float k = 1;
    if (across > rectSize.x) k = std::min(k, rectSize.x / across);
    if (up > rectSize.y) k = std::min(k, rectSize.y / up);
    // Stops along each axis: 0, the first border, the second border's start, 1; in the rectangle and in
    // the sprite.
    const float ax[4] = {0, k * border.x / rectSize.x, 1 - k * border.z / rectSize.x, 1};
    const float ay[4] = {0, k * border.y / rectSize.y, 1 - k * border.w / rectSize.y, 1};
    // The sprite stops use the unshrunk borders, so a squeezed corner still shows its whole
    // picture.
    const float ux[4] = {0, std::min(border.x / spriteSize.x, 1.0f),
                         std::max(1 - border.z / spriteSize.x, 0.0f), 1};
    const float uy[4] = {0, std::min(border.y / spriteSize.y, 1.0f),
                         std::max(1 - border.w / spriteSize.y, 0.0f), 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (ax[i + 1] <= ax[i] || ay[j + 1] <= ay[j]) continue;
            const SlicedPoint a{{ax[i], ay[j]}, {ux[i], uy[j]}}, b{{ax[i + 1], ay[j]}, {ux[i + 1], uy[j]}},
                c{{ax[i + 1], ay[j + 1]}, {ux[i + 1], uy[j + 1]}}, d{{ax[i], ay[j + 1]}, {ux[i], uy[j + 1]}};
            out.insert(out.end(), {a, b, c, a, c, d});
        }
}

}  // namespace vb
