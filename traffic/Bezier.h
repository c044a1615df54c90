#pragma once
// The curves cars drive through a crossroad: from the point where they enter the crossroad's box to the
// point where they leave it toward the next crossroad, bending around the centre.
#include <vector>

#include "math/Math.h"

namespace vb {

class Car;
class SceneObject;
class SphereCollider;

class Bezier {
public:
    // Points along a curve, the first just past the entry point, the last the exit point itself.
    static constexpr int kTurnPoints = 25;
    static constexpr float kTurnStep = 0.04f;

    // The turn through `volume` for `car` toward `next` (the next crossroad's centre marker).
    static std::vector<Vec3> GetBezierPoints(const SphereCollider& volume, const Car& car,
                                             const SceneObject& next);
    // The same from the crossroad's world box and sphere radius, the car's and the next centre's position.
    static void GetBezierPoints(const Bounds& box, float radius, const Vec3& carPos, const Vec3& nextPos,
                                std::vector<Vec3>& out);
    // The cubic Bezier point at t (clamped to 0..1).
    static Vec3 GetPoint(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t);
};

}  // namespace vb
