/*
 * Works out where a collider is from its object's current pose, and joins or leaves the physics
 * world as the component is enabled or disabled.
 */
#include "physics/Collider.h"

#include "physics/PhysicsPose.h"
#include "physics/PhysicsWorld.h"
#include "scene/World.h"

namespace vb {

Vec3 Collider::WorldCenter() const {
    return PoseOf(Object()).TransformPoint(m_center);
}

Bounds Collider::WorldBounds() const {
    const PhysicsPose pose = PoseOf(Object());
    const Vec3 center = pose.TransformPoint(m_center);
    // Mirroring is dropped: a scale of -2 would otherwise give a negative, invalid half size.
    const ColliderShape shape = Shape(glm::abs(pose.scale));
    if (!shape.valid || !pose.IsFinite()) return {center, Vec3(0)};
    if (shape.kind == ColliderShape::Kind::Sphere) return {center, shape.halfExtents};
    // A turned box: each world axis gets the absolute projections of the three half axes.
    const glm::mat3 r = glm::mat3_cast(pose.rotation);
    Vec3 extents{0};
    for (int axis = 0; axis < 3; ++axis) extents += glm::abs(r[axis]) * shape.halfExtents[axis];
    return {center, extents};
}

Vec3 Collider::ClosestPoint(const Vec3& point) const {
    return WorldBounds().ClosestPoint(point);
}

void Collider::OnEnabled() {
    PhysicsWorld::Of(GetWorld()).AddCollider(*this);
}

void Collider::OnDisabled() {
    // Only looks the physics world up; if there is none, there is nothing to leave.
    if (auto* physics = GetWorld().FindService<PhysicsWorld>()) physics->RemoveCollider(*this);
}

}  // namespace vb
