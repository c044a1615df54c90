/*
 * Computes a world pose by starting from an object's local values and applying each parent in
 * turn, nearest first.
 */
#include "physics/PhysicsPose.h"

#include <cmath>

namespace vb {

bool PhysicsPose::IsFinite() const {
    return vb::IsFinite(position) && vb::IsFinite(scale) && std::isfinite(rotation.x) &&
           std::isfinite(rotation.y) && std::isfinite(rotation.z) && std::isfinite(rotation.w);
}

PhysicsPose PoseOf(const SceneObject& object) {
    PhysicsPose pose{object.LocalPosition(), object.LocalRotation(), object.LocalScale()};
    for (const SceneObject* p = object.Parent(); p; p = p->Parent()) {
        // Under an unrotated parent at (10, 0, 0) with scale 2, a child at (1, 0, 0) lands at (12,
        // 0, 0).
        pose.position = p->LocalPosition() + p->LocalRotation() * (p->LocalScale() * pose.position);
        pose.rotation = p->LocalRotation() * pose.rotation;
        pose.scale = p->LocalScale() * pose.scale;
    }
    return pose;
}

}  // namespace vb
