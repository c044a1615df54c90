#pragma once
// Flies the target from where it stands to the world point just in front of the main camera that lies
// under an interface element (coins flying to the purse counter). The destination is worked out again
// every frame, so the flight follows the element and the camera.
#include "fx/Effect.h"
#include "math/Math.h"
#include "scene/Ref.h"

namespace vb {

class SceneObject;

class FxMoveToTransformUI : public Effect {
public:
    // How far in front of the camera the flight ends: close enough to sit over the interface.
    static constexpr float kDepth = 4.0f;  // scene units

    FxMoveToTransformUI(SceneObject* obj, float fxTime, bool _next = false);

    Vec3 startPos{0};

protected:
    void Update() override;

private:
    Ref<SceneObject> m_element;
    bool m_hasStart = false;
};

}  // namespace vb
