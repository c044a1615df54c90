/*
 * Blends the target's world position from a captured start towards a destination recomputed on
 * each Update from the element's screen position and the main camera.
 */
#include "fx/FxMoveToTransformUI.h"

#include "render/Camera.h"
#include "scene/SceneObject.h"
#include "ui/RectTransform.h"

namespace vb {

FxMoveToTransformUI::FxMoveToTransformUI(SceneObject* obj, float fxTime, bool _next)
    : Effect(fxTime, _next), m_element(obj) {}

void FxMoveToTransformUI::Update() {
    SceneObject* t = GetTargetObj();
    if (!t) return;
    if (!m_hasStart) {
        startPos = t->Position();
        m_hasStart = true;
    }
    SceneObject* element = m_element.get();
    if (!element) return WarnOnce("the interface element to fly to is gone");
    Camera* camera = Camera::Main();
    if (!camera) return WarnOnce("no main camera to fly towards");
    // Under a canvas an element's world position is its screen position in pixels.
    const RectTransform* rect = element->GetComponent<RectTransform>();
    const Vec2 screen = rect ? rect->ScreenPosition() : Vec2(element->Position());
    const Vec3 destination = camera->ScreenToWorldPoint({screen.x, screen.y, kDepth});
    // Because the blend runs from the fixed startPos, a coefficient of 1 lands on this frame's
    // destination, even if the element or camera moved during the flight.
    t->SetPosition(startPos + (destination - startPos) * GetCoeff());
}

}  // namespace vb
