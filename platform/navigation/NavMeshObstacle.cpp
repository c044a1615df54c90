/*
 * Turns an obstacle's local box into an upright world box and registers the obstacle while it is
 * enabled.
 */
#include "navigation/NavMeshObstacle.h"

#include <cmath>

#include "navigation/NavigationWorld.h"
#include "scene/SceneObject.h"
#include "scene/World.h"

namespace vb {
namespace {
constexpr float kFlatForward = 1e-4f;  // a forward this close to vertical says nothing about the yaw
}

NavBox NavMeshObstacle::WorldBox() const {
    const SceneObject& o = Object();
    NavBox box;
    box.center = o.TransformPoint(m_center);
    // A mirrored object has a negative scale; abs keeps the half extents positive.
    box.halfExtents = m_size * 0.5f * glm::abs(o.LossyScale());
    const Vec3 forward = o.Forward();
    if (std::abs(forward.x) + std::abs(forward.z) > kFlatForward) {
        box.yaw = std::atan2(forward.x, forward.z);
    } else {
        // With forward vertical, the right axis still shows the yaw: it is (cos, 0, -sin) of that
        // angle.
        const Vec3 right = o.Right();
        box.yaw = std::atan2(-right.z, right.x);
    }
    return box;
}

void NavMeshObstacle::OnEnabled() {
    NavigationWorld::Of(GetWorld()).AddObstacle(this);
}

void NavMeshObstacle::OnDisabled() {
    if (auto* nav = NavigationWorld::Find(GetWorld())) nav->RemoveObstacle(this);
}

}  // namespace vb
