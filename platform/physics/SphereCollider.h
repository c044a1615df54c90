#pragma once
// A sphere-shaped collider: centre in the object's own axes and a radius, scaled by the object's largest
// scale axis.
#include "physics/Collider.h"

namespace vb {

class SphereCollider : public Collider {
public:
    static constexpr const char* kTypeName = "SphereCollider";

    float m_radius = 0.5f;

    ColliderShape Shape(const Vec3& absScale) const override;
    std::string DescribeSize() const override;
    // The radius in world units.
    float WorldRadius() const;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_center", m_center);
        v.Field("m_radius", m_radius);
        v.Field("m_isTrigger", m_isTrigger);
    }
};

}  // namespace vb
