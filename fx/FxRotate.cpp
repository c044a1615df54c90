/*
 * Each Update computes a rotation from fixed end values and GetCoeff(), and at IsEnd() uses the
 * end value itself, so rounding cannot leave the target slightly off.
 */
#include "fx/FxRotate.h"

#include "scene/SceneObject.h"

namespace vb {

FxRotateAxis::FxRotateAxis(Axis axis, float from, float to, float fxTime, bool _next)
    : Effect(fxTime, _next), m_axis(static_cast<int>(axis)), m_from(from), m_to(to) {}

void FxRotateAxis::Update() {
    SceneObject* t = GetTargetObj();
    if (!t) return;
    Vec3 euler = ToEulerDegrees(t->LocalRotation());
    euler[m_axis] = IsEnd() ? m_to : m_from + (m_to - m_from) * GetCoeff();
    t->SetLocalRotation(EulerDegrees(euler));
}

FxRotateXYZ::FxRotateXYZ(const Vec3& from, const Vec3& to, float fxTime, bool _next)
    : Effect(fxTime, _next), m_from(from), m_to(to) {}

void FxRotateXYZ::Update() {
    SceneObject* t = GetTargetObj();
    if (!t) return;
    // The angles are blended as plain numbers, so 0 to 360 makes a full turn, which two
    // quaternions cannot express.
    t->SetLocalRotation(EulerDegrees(IsEnd() ? m_to : m_from + (m_to - m_from) * GetCoeff()));
}

FxRotateQ::FxRotateQ(const Quat& from, const Quat& to, float fxTime, bool localPos, bool _next)
    : Effect(fxTime, _next), m_from(from), m_to(to), m_local(localPos) {}

void FxRotateQ::Update() {
    SceneObject* t = GetTargetObj();
    if (!t) return;
    // Nlerp does not turn at a constant speed: over wide angles it runs faster midway.
    Quat q = IsEnd() ? m_to : Nlerp(m_from, m_to, GetCoeff());
    if (m_local)
        t->SetLocalRotation(q);
    else
        t->SetRotation(q);
}

}  // namespace vb
