#include "physics/BoxCollider.h"

#include <fmt/format.h>

#include <cmath>

namespace vb {

ColliderShape BoxCollider::Shape(const Vec3& absScale) const {
    const Vec3 half = m_size * absScale * 0.5f;
    // Asked of every collider on every physics step: the finiteness test stays inline.
    const bool valid = std::isfinite(half.x) && std::isfinite(half.y) && std::isfinite(half.z) &&
                       half.x > 0 && half.y > 0 && half.z > 0;
    return {ColliderShape::Kind::Box, half, valid};
}

std::string BoxCollider::DescribeSize() const {
    return fmt::format("box size ({}, {}, {})", m_size.x, m_size.y, m_size.z);
}

}  // namespace vb
