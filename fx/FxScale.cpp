/*
 * Sets the local scale by a linear blend on GetCoeff(), either between two given scales or from
 * the one the target has at the first Update.
 */
#include "fx/FxScale.h"

#include "scene/SceneObject.h"

namespace vb {

FxScale::FxScale(float fromScale, float toScale, float fxTime, bool _next)
    : FxScale(Vec3(fromScale), Vec3(toScale), fxTime, _next) {}

FxScale::FxScale(const Vec3& fromScale, const Vec3& toScale, float fxTime, bool _next)
    : Effect(fxTime, _next), m_from(fromScale), m_to(toScale) {}

void FxScale::Update() {
    if (SceneObject* t = GetTargetObj()) t->SetLocalScale(m_from + (m_to - m_from) * GetCoeff());
}

FxScaleTo::FxScaleTo(const Vec3& toScale, float fxTime, bool _next) : Effect(fxTime, _next), m_to(toScale) {}

void FxScaleTo::Update() {
    SceneObject* t = GetTargetObj();
    if (!t) return;
    if (!m_hasStart) {
        m_start = t->LocalScale();
        m_hasStart = true;
    }
    // Blending from the stored start keeps the path linear: from 1 to 3, a coefficient of 0.5
    // gives 2.
    t->SetLocalScale(m_start + (m_to - m_start) * GetCoeff());
}

}  // namespace vb
