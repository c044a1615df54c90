#pragma once
// A box-shaped collider: centre and size in the object's own axes, scaled by the object.
#include "physics/Collider.h"

namespace vb {

class BoxCollider : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";

    Vec3 m_size{1};

    ColliderShape Shape(const Vec3& absScale) const override;
    std::string DescribeSize() const override;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_center", m_center);
        v.Field("m_size", m_size);
        v.Field("m_isTrigger", m_isTrigger);
    }
};

}  // namespace vb
