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
    const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return Vec2(0.5f) + d * t;
}

}  // namespace

void FillTriangles(ImageType type, FillMethod method, int origin, float amount, std::vector<Vec2>& out) {
    if (type == ImageType::Simple) return Rect({0, 0}, {1, 1}, out);
    const float f = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    if (f <= 0) return;
    switch (method) {
        case FillMethod::Horizontal:
            return origin == 1 ? Rect({1 - f, 0}, {1, 1}, out) : Rect({0, 0}, {f, 1}, out);
        case FillMethod::Vertical:
            return origin == 1 ? Rect({0, 1 - f}, {1, 1}, out) : Rect({0, 0}, {1, f}, out);
        case FillMethod::Radial360: {
            const float start = static_cast<float>(std::clamp(origin, 0, 3)) * 90.0f;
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

}  // namespace vb
