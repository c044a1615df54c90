#pragma once
// A body for the colliders of its object. A dynamic body is moved by the physics world (gravity, constant
// force, velocity, collisions with solid colliders and the ground) and writes its pose back to the object;
// a kinematic body is moved by scripts and only takes part in contacts. Either kind makes its object's
// solid colliders report contacts with other solid colliders.
//
// A dynamic body simulates with the first collider of its object (in creation order); further colliders on
// the object just follow the object. A body without a collider on its object does nothing.
#include "math/Math.h"
#include "scene/Component.h"

namespace vb {

class PhysicsWorld;

class Rigidbody : public Component {
public:
    static constexpr const char* kTypeName = "Rigidbody";

    float m_mass = 1;  // kilograms; only dynamic bodies use it, and it must be positive
    bool m_isKinematic = false;
    bool m_useGravity = true;
    // Dynamic bodies only: read back after every physics step; a script may set them at any time.
    Vec3 m_velocity{0};         // units per second, world axes
    Vec3 m_angularVelocity{0};  // radians per second, world axes
    Vec3 m_constantForce{0};    // newtons, world axes, applied on every physics step

    bool IsDynamic() const { return !m_isKinematic; }
    // Places the object at `position` (world) at the next physics step, before contacts are found; for a
    // dynamic body it is a teleport that keeps the velocity.
    void MovePosition(const Vec3& position);

    template <typename V>
    void Visit(V& v) {
        v.Field("m_mass", m_mass);
        v.Field("m_isKinematic", m_isKinematic);
        v.Field("m_useGravity", m_useGravity);
        v.Field("m_velocity", m_velocity);
        v.Field("m_angularVelocity", m_angularVelocity);
        v.Field("m_constantForce", m_constantForce);
    }

    void OnEnabled() final;
    void OnDisabled() final;

private:
    friend class PhysicsWorld;
    bool m_hasMove = false;
    Vec3 m_movePosition{0};
};

}  // namespace vb
