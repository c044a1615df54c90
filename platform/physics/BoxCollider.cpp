#include "physics/BoxCollider.h"

#include <fmt/format.h>

namespace vb {

ColliderShape BoxCollider::Shape(const Vec3& absScale) const {
    const Vec3 half = m_size * absScale * 0.5f;
    const bool valid = IsFinite(half) && half.x > 0 && half.y > 0 && half.z > 0;
    return {ColliderShape::Kind::Box, half, valid};
}

std::string BoxCollider::DescribeSize() const {
    return fmt::format("box size ({}, {}, {})", m_size.x, m_size.y, m_size.z);
}

}  // namespace vb
