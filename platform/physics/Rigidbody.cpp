/*
 * Keeps a requested move until the physics world picks it up, and joins or leaves that world as
 * the component is enabled or disabled; a second request before then replaces the first.
 */
#include "physics/Rigidbody.h"

#include "log/Log.h"
#include "physics/PhysicsWorld.h"
#include "scene/SceneObject.h"
#include "scene/World.h"

namespace vb {

void Rigidbody::MovePosition(const Vec3& position) {
    if (!IsFinite(position)) {
        LogError("physics", "body on '{}': MovePosition to a position that is not a number is ignored",
                 Object().Path());
        return;
    }
    m_hasMove = true;
    m_movePosition = position;
}

void Rigidbody::OnEnabled() {
    PhysicsWorld::Of(GetWorld()).AddBody(*this);
}

void Rigidbody::OnDisabled() {
    // A move still waiting is dropped, so it cannot take effect after a later enable.
    m_hasMove = false;
    if (auto* physics = GetWorld().FindService<PhysicsWorld>()) physics->RemoveBody(*this);
}

}  // namespace vb
