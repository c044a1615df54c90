/*
 * Implements the box tests, colour and vector interpolation, and rotation helpers behind the
 * engine's value types. Boxes are stored as centre and half size, so growing one goes through its
 * corners and back. Rotations are unit quaternions with +z as forward and +y as up; RotateTowards
 * measures with Angle before it interpolates. The interpolations clamp their parameter to 0..1.
 */
#include "math/Math.h"

#include <algorithm>
#include <cmath>

namespace vb {

Rgba Lerp(const Rgba& a, const Rgba& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool Bounds::Contains(const Vec3& p) const {
    // Folding the offset into one octant tests both sides of each axis at once; points on the
    // surface count as inside.
    const Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    const Vec3 d = glm::abs(o.center - center);
    const Vec3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

Vec3 Bounds::ClosestPoint(const Vec3& p) const { return glm::clamp(p, Min(), Max()); }

// A default Bounds is a point at the origin, which stays part of the result; start from the first
// point to enclose only a given set.
void Bounds::Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(Min(), p), glm::max(Max(), p)); }

void Bounds::Encapsulate(const Bounds& b) {
    *this = FromMinMax(glm::min(Min(), b.Min()), glm::max(Max(), b.Max()));
}

Quat EulerDegrees(const Vec3& d) {
    const Quat qx = glm::angleAxis(d.x * kDeg2Rad, kVec3Right);
    const Quat qy = glm::angleAxis(d.y * kDeg2Rad, kVec3Up);
    const Quat qz = glm::angleAxis(d.z * kDeg2Rad, kVec3Forward);
    return qy * qx * qz;
}

Vec3 ToEulerDegrees(const Quat& q) {
    // Inverse of y * x * z: pitch from the rotated forward's height, yaw and roll from the rest.
    const glm::mat3 m = glm::mat3_cast(q);
    // glm indexes column first, so m[2] is the rotated forward axis. Positive pitch tilts it down,
    // hence the minus sign.
    const float sx = -m[2][1];
    float x, y, z;
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // looking straight up or down: roll folds into yaw
        x = sx > 0 ? kPi / 2 : -kPi / 2;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    // The angles lie within -180..180, so one turn is enough: -10 becomes 350.
    auto wrap = [](float deg) { return deg < 0 ? deg + 360.0f : deg; };
    return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::length(forward) < 1e-6f) return kQuatIdentity;
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    // With up parallel to forward the cross product vanishes, so another axis stands in, chosen
    // not to be parallel to f itself.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? kVec3Up : kVec3Right, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quat Nlerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation; flipping b when the dot product is negative picks the
    // shorter arc.
    const float sign = glm::dot(a, b) < 0 ? -1.0f : 1.0f;
    Quat q{a.w + (b.w * sign - a.w) * t, a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t,
           a.z + (b.z * sign - a.z) * t};
    return glm::normalize(q);
}

Quat AngleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis)); }

float Angle(const Quat& a, const Quat& b) {
    // The dot product is the cosine of half the angle. Rounding can push it past 1, where acos
    // gives NaN. For a quarter turn it is about 0.707, so acos gives 45 degrees, doubled to 90.
    const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Also keeps the division below away from zero. For 90 degrees apart and a limit of 30, the
    // slerp parameter is 1/3.
    if (angle < 1e-4f) return to;
    return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegrees / angle)));
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDistance || len < 1e-9f) return target;
    return current + d / len * maxDistance;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Works for a descending range too: a = 10, b = 0, v = 2.5 gives 0.75. An empty range gives 0
// instead of a division by zero.
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace vb
