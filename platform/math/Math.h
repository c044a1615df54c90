#pragma once
// The engine's value types: float vectors, integer vectors, rotations, colours and boxes.
#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace vb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Vec3Int = glm::ivec3;
using Quat = glm::quat;  // stored x, y, z, w; glm's constructor takes (w, x, y, z)
using Mat4 = glm::mat4;

// A four-channel colour with float channels in 0..1.
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Rgba&, const Rgba&) = default;
    static Rgba FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};
Rgba Lerp(const Rgba& a, const Rgba& b, float t);

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kVec3Zero{0, 0, 0};
inline const Vec3 kVec3One{1, 1, 1};
inline const Vec3 kVec3Up{0, 1, 0};
inline const Vec3 kVec3Forward{0, 0, 1};
inline const Vec3 kVec3Right{1, 0, 0};
inline const Quat kQuatIdentity{1, 0, 0, 0};

// Axis-aligned box given by centre and half size.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};

    static Bounds FromMinMax(const Vec3& min, const Vec3& max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }
    bool Contains(const Vec3& p) const;
    bool Intersects(const Bounds& o) const;
    // The point of the box nearest to p (p itself when inside).
    Vec3 ClosestPoint(const Vec3& p) const;
    void Encapsulate(const Vec3& p);
    void Encapsulate(const Bounds& b);
};

// A half line: origin and (normalised) direction.
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Rotation from Euler angles in degrees, applied z, then x, then y (yaw last), as editors show them.
Quat EulerDegrees(const Vec3& degrees);
Vec3 ToEulerDegrees(const Quat& q);
// Rotation that looks along forward (+z) with up as close to `up` as possible. A zero forward gives identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = kVec3Up);
// Normalised linear interpolation of rotations along the shorter arc; t is clamped to 0..1.
Quat Nlerp(const Quat& a, const Quat& b, float t);
Quat AngleAxis(float degrees, const Vec3& axis);
float Angle(const Quat& a, const Quat& b);  // degrees between two rotations
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
float MoveTowards(float current, float target, float maxDelta);
float Clamp01(float v);
float InverseLerp(float a, float b, float v);
float Lerp(float a, float b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);  // t clamped to 0..1
bool IsFinite(const Vec3& v);

}  // namespace vb
