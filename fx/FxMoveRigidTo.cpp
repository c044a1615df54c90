/*
 * Blends from the captured start to endPos and passes each point to the Rigidbody, never writing
 * the transform itself.
 */
#include "fx/FxMoveRigidTo.h"

#include "physics/Rigidbody.h"
#include "scene/SceneObject.h"

namespace vb {

FxMoveRigidTo::FxMoveRigidTo(const Vec3& pos, float fxTime, bool _next)
    : Effect(fxTime, _next), endPos(pos) {}

void FxMoveRigidTo::Update() {
    SceneObject* t = GetTargetObj();
    if (!t) return;
    if (!m_hasStart) {
        startPos = t->Position();
        // Looked up once, together with the start: a body added later is not picked up.
        m_body = t->GetComponent<Rigidbody>();
        m_hasStart = true;
    }
    Rigidbody* body = m_body.get();
    if (!body) return WarnOnce("no physics body on " + t->Path());
    body->MovePosition(startPos + (endPos - startPos) * GetCoeff());
}

}  // namespace vb
