/*
 * Sizes a sphere from its radius and its object's scale: radius 0.5 at scale (1, 3, 2) gives 0.5 *
 * 3 = 1.5.
 */
#include "physics/SphereCollider.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "physics/PhysicsPose.h"

namespace vb {

ColliderShape SphereCollider::Shape(const Vec3& absScale) const {
    const float r = m_radius * std::max({absScale.x, absScale.y, absScale.z});
    return {ColliderShape::Kind::Sphere, Vec3(r), std::isfinite(r) && r > 0};
}

std::string SphereCollider::DescribeSize() const {
    return fmt::format("sphere radius {}", m_radius);
}

float SphereCollider::WorldRadius() const {
    const ColliderShape s = Shape(glm::abs(PoseOf(Object()).scale));
    // A zero, negative or non-finite radius makes the shape invalid and is reported as 0.
    return s.valid ? s.halfExtents.x : 0.0f;
}

}  // namespace vb
