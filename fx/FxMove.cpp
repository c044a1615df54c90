/*
 * Two of these effects place the target between a start captured at run time and an end point,
 * using GetCoeff(); the third integrates a velocity step by step. The first two recompute from
 * their fixed start, so rounding errors do not build up from frame to frame.
 */
#include "fx/FxMove.h"

#include "scene/SceneObject.h"
#include "time/Clock.h"

namespace vb {

FxMoveTo::FxMoveTo(const Vec3& pos, bool localPos, float fxTime, bool _next)
    : Effect(fxTime, _next), endPos(pos), m_local(localPos) {}

void FxMoveTo::Update() {
    SceneObject* t = GetTargetObj();
    if (!t) return;
    // Read at the first Update that finds a target, not in the constructor, since the object may
    // move before then.
    if (!m_hasStart) {
        startPos = m_local ? t->LocalPosition() : t->Position();
        m_hasStart = true;
    }
    Vec3 p = startPos + (endPos - startPos) * GetCoeff();
    if (m_local)
        t->SetLocalPosition(p);
    else
        t->SetPosition(p);
}

FxMove::FxMove(const Vec3& _offset, float fxTime, bool _next) : Effect(fxTime, _next), m_offset(_offset) {}

void FxMove::Update() {
    SceneObject* t = GetTargetObj();
    if (!t) return;
    if (!m_hasStart) {
        m_start = t->LocalPosition();
        m_hasStart = true;
    }
    t->SetLocalPosition(m_start + m_offset * GetCoeff());
}

FxGravity::FxGravity() : FxGravity(kDefaultVelocity) {}

FxGravity::FxGravity(const Vec3& velocity) : Effect(kDuration, true), m_velocity(velocity) {}

void FxGravity::Update() {
    if (GetLifeTime() >= kDuration) return;
    SceneObject* t = GetTargetObj();
    if (!t) return;
    // At 60 frames/s y loses about 0.0083 a frame, so the default 0.2 reaches zero after about 24
    // frames.
    m_velocity.y -= kFall * GameClock().deltaTime();
    t->SetPosition(t->Position() + m_velocity);
}

}  // namespace vb
