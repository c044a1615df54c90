#pragma once
// Small vector helpers shared by the traffic code.
#include "math/Math.h"

namespace vb {

// Unit vector along v, or zero when v is too short to have a direction (roads of zero length, a target
// standing exactly on a crossroad).
inline Vec3 SafeNormalize(const Vec3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : kVec3Zero;
}

// The four sides of a crossroad, as world axis directions.
inline const Vec3 kSideForward{0, 0, 1};
inline const Vec3 kSideBack{0, 0, -1};
inline const Vec3 kSideRight{1, 0, 0};
inline const Vec3 kSideLeft{-1, 0, 0};

// Sides are stored as exact axis vectors; the tolerance only absorbs representation noise.
inline bool SameSide(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

}  // namespace vb
