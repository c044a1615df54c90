#include "traffic/Bezier.h"

#include "physics/SphereCollider.h"
#include "scene/SceneObject.h"
#include "traffic/Car.h"
#include "traffic/TrafficMath.h"

namespace vb {

std::vector<Vec3> Bezier::GetBezierPoints(const SphereCollider& volume, const Car& car,
                                          const SceneObject& next) {
    std::vector<Vec3> out;
    GetBezierPoints(volume.WorldBounds(), volume.m_radius, car.Object().Position(), next.Position(), out);
    return out;
}

void Bezier::GetBezierPoints(const Bounds& box, float radius, const Vec3& carPos, const Vec3& nextPos,
                             std::vector<Vec3>& out) {
    const Vec3 c = box.center;
    const Vec3 p0 = box.ClosestPoint(carPos);
    const Vec3 p3 = box.ClosestPoint(nextPos);
    // Each control point lies half a radius from its end point toward the centre.
    const Vec3 p1 = p0 + SafeNormalize(c - p0) * (radius / 2);
    const Vec3 p2 = p3 + SafeNormalize(c - p3) * (radius / 2);
    out.clear();
    out.reserve(kTurnPoints + 1);  // the caller appends the next crossroad's centre
    float t = 0;
    for (int k = 0; k < kTurnPoints; ++k) {
        t += kTurnStep;  // accumulated, so the last step overshoots 1 slightly and clamps onto p3
        out.push_back(GetPoint(p0, p1, p2, p3, t));
    }
}

Vec3 Bezier::GetPoint(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    t = Clamp01(t);
    const float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

}  // namespace vb
