#pragma once
// Effects that switch an object on or off in their last frame, and never earlier. A cleared switch never
// switches.
#include "fx/Effect.h"
#include "scene/Ref.h"

namespace vb {

class SceneObject;

// Switches the given object (not the runner's) when the effect ends. The object may be inactive, which is
// the point: the runner sits on an active parent and brings pieces in one by one.
class FxObjEnable : public Effect {
public:
    FxObjEnable(SceneObject* go, bool enable, float fxTime, bool _next = false);

protected:
    void Update() override;

private:
    Ref<SceneObject> m_object;
    bool m_enable;
};

// Switches the effect's own target when the effect ends.
class FxTurnActive : public Effect {
public:
    FxTurnActive(bool activate, float fxTime, bool _next = false);

protected:
    void Update() override;

private:
    bool m_activate;
};

}  // namespace vb
