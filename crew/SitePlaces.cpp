#include "crew/SitePlaces.h"

#include <algorithm>
#include <cmath>

namespace vb {
namespace {

constexpr float kInset = 0.25f;        // units inside the edge: reached only through touching the body
constexpr float kPlaceSpacing = 1.2f;  // units of edge per worker: shoulder room
// Share of the edge the places may take at least and at most: the side facing the truck and the first
// bit round each corner; never the far half, which is reached only across the building.
constexpr float kLeastShare = 0.3f, kMostShare = 0.5f;

// The point at arc length `s` along the edge of the rectangle [lo, hi], starting at `lo` and going along
// +x first.
Vec2 AlongEdge(Vec2 lo, Vec2 hi, float s) {
    const float w = hi.x - lo.x, d = hi.y - lo.y, perimeter = 2 * (w + d);
    s = std::fmod(s, perimeter);
    if (s < 0) s += perimeter;
    if (s < w) return {lo.x + s, lo.y};
    s -= w;
    if (s < d) return {hi.x, lo.y + s};
    s -= d;
    if (s < w) return {hi.x - s, hi.y};
    s -= w;
    return {lo.x, hi.y - s};
}

// The arc length, in the walk of AlongEdge, of the edge point where the line from the centre to `to`
// leaves the rectangle.
float EdgeArc(Vec2 lo, Vec2 hi, Vec2 to) {
    const Vec2 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    Vec2 dir = to - centre;
    if (glm::length(dir) < 1e-5f) dir = {0, -1};
    const float tx = std::abs(dir.x) > 1e-6f ? half.x / std::abs(dir.x) : INFINITY;
    const float tz = std::abs(dir.y) > 1e-6f ? half.y / std::abs(dir.y) : INFINITY;
    const Vec2 p = centre + dir * std::min(tx, tz);
    const float w = hi.x - lo.x, d = hi.y - lo.y;
    if (tz <= tx) return dir.y < 0 ? p.x - lo.x : w + d + (hi.x - p.x);
    return dir.x > 0 ? w + (p.y - lo.y) : 2 * w + d + (hi.y - p.y);
}

}  // namespace

Vec3 SitePlace(const Bounds& site, const Vec3& from, int index, int count) {
    const Vec2 outerLo(site.Min().x, site.Min().z), outerHi(site.Max().x, site.Max().z);
    const Vec2 size = outerHi - outerLo;
    if (size.x <= 0 || size.y <= 0) return {site.center.x, site.Min().y, site.center.z};
    // The places lie on the edge moved in by the inset on every side: corners too, and still apart there.
    const float inset = std::min({kInset, size.x / 4, size.y / 4});
    const Vec2 lo = outerLo + inset, hi = outerHi - inset;
    count = std::max(count, 1);
    index = std::clamp(index, 0, count - 1);
    const float perimeter = 2 * (hi.x - lo.x + hi.y - lo.y);
    const float span = std::clamp(static_cast<float>(count) * kPlaceSpacing, kLeastShare * perimeter,
                                  kMostShare * perimeter);
    const float share = (static_cast<float>(index) + 0.5f) / static_cast<float>(count) - 0.5f;
    const Vec2 p = AlongEdge(lo, hi, EdgeArc(lo, hi, {from.x, from.z}) + share * span);
    return {p.x, site.Min().y, p.y};
}

}  // namespace vb
