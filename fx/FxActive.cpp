/*
 * Both effects wait for IsEnd() and then call SetActive once, because the runner erases an ended
 * effect right after that step.
 */
#include "fx/FxActive.h"

#include "scene/SceneObject.h"

namespace vb {

FxObjEnable::FxObjEnable(SceneObject* go, bool enable, float fxTime, bool _next)
    : Effect(fxTime, _next), m_object(go), m_enable(enable) {}

void FxObjEnable::Update() {
    if (!IsEnd()) return;
    if (SceneObject* o = m_object.get())
        o->SetActive(m_enable);
    else
        WarnOnce("the object to switch is gone");
}

FxTurnActive::FxTurnActive(bool activate, float fxTime, bool _next)
    : Effect(fxTime, _next), m_activate(activate) {}

void FxTurnActive::Update() {
    if (!IsEnd()) return;
    // GetTargetObj() itself warns about a missing named child.
    if (SceneObject* t = GetTargetObj()) t->SetActive(m_activate);
}

}  // namespace vb
