#pragma once
// Base of the box and sphere colliders. A collider is a shape on its object: the physics world moves it
// with the object (whatever moved the object: a script, an agent, its own dynamic body), reports its
// contacts to every component of the object and lets rays hit it. The object's tag and layer are the
// collider's tag and layer.
#include <cstdint>
#include <string>

#include "math/Math.h"
#include "scene/Component.h"

namespace vb {

class PhysicsWorld;

// A collider's shape in world units, for one world scale of its object.
struct ColliderShape {
    enum class Kind { Box, Sphere };
    Kind kind = Kind::Box;
    Vec3 halfExtents{0};  // a sphere has its radius on every axis
    bool valid = false;   // false for a zero, negative or non-finite size; such a shape takes no part
};

class Collider : public Component {
public:
    Vec3 m_center{0};  // offset of the shape from the object's origin, in the object's own axes
    bool m_isTrigger = false;

    // World-space axis-aligned box around the shape as the object stands now (zero-sized at the shape's
    // centre when the shape is invalid).
    Bounds WorldBounds() const;
    // The point of WorldBounds() nearest to `point` (the point itself when it is inside).
    Vec3 ClosestPoint(const Vec3& point) const;
    Vec3 WorldCenter() const;

    // The shape for the object's absolute world scale, and a description of what is wrong when it is
    // invalid.
    virtual ColliderShape Shape(const Vec3& absScale) const = 0;
    virtual std::string DescribeSize() const = 0;

    // Joining and leaving the physics world follows the component's life: a collider that is disabled,
    // removed or on an object that is deactivated or destroyed ends its contacts at once.
    void OnEnabled() final;
    void OnDisabled() final;

private:
    friend class PhysicsWorld;
    uint32_t m_physicsId = 0;  // creation order in the physics world; orders contact notices
};

}  // namespace vb
