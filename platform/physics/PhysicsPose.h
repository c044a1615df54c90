#pragma once
// The world pose of an object computed from its local values in one walk up the hierarchy: position,
// rotation and (lossy) scale, the three the physics world needs of every collider on every step.
#include "math/Math.h"
#include "scene/SceneObject.h"

namespace vb {

struct PhysicsPose {
    Vec3 position{0};
    Quat rotation = kQuatIdentity;
    Vec3 scale{1};

    bool IsFinite() const;
    Vec3 TransformPoint(const Vec3& local) const { return position + rotation * (scale * local); }
};

PhysicsPose PoseOf(const SceneObject& object);

}  // namespace vb
