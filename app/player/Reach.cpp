/*
 * Answers whether a tap would land before one is made, and makes it. Both checks run from cheap to
 * costly and stop at the first obstacle, returning its reason; on success they return the screen
 * point to hand to the finger. That answer holds for the moment of the check, since anything that
 * moves or opens afterwards can change it.
 */
#include "Reach.h"

#include "input/Input.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "scene/SceneObject.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"
#include "ui/Selectable.h"
#include "ui/UiInput.h"

namespace vb {
namespace {

// Counts the object itself as within, then climbs the parents; a null object is within nothing.
bool IsWithin(const SceneObject* object, const SceneObject* ancestor) {
    for (const SceneObject* o = object; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}

// The far edges are excluded: on a screen 1080 wide, x = 1079.5 is on it and x = 1080 is not.
bool OnScreen(Vec2 p) {
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(Screen::Width()) &&
           p.y < static_cast<float>(Screen::Height());
}

Reach Fail(std::string reason) {
    Reach r;
    r.reason = std::move(reason);
    return r;
}

}  // namespace

Reach ReachWidget(const SceneObject* widget) {
    if (!widget) return Fail("missing");
    if (!widget->ActiveInHierarchy()) return Fail("hidden");
    if (const Selectable* control = widget->GetComponent<Selectable>(); control && !control->IsInteractable())
        return Fail("unavailable");
    const RectTransform* rect = widget->GetComponent<RectTransform>();
    if (!rect) return Fail("not on screen");
    const Vec2 at = rect->ScreenRect().Center();
    if (!OnScreen(at)) return Fail("off screen");
    const Graphic* top = UiInput::Get().HitTest(at);
    if (!top) return Fail("takes no taps");
    // The topmost graphic may be a child, such as a label on a button, so any descendant of the
    // widget counts as the widget.
    if (!IsWithin(&top->Object(), widget)) return Fail("covered by " + top->Object().Path());
    return Reach{true, at, {}};
}

Reach ReachInWorld(const SceneObject* target) {
    if (!target) return Fail("missing");
    if (!target->ActiveInHierarchy()) return Fail("hidden");
    const Collider* collider = target->GetComponent<Collider>();
    const Camera* camera = Camera::Main();
    if (!collider || !camera) return Fail("not in the world");
    const Vec3 screen = camera->WorldToScreenPoint(collider->WorldBounds().center);
    const Vec2 at(screen.x, screen.y);
    // A point behind the camera can still project to coordinates inside the screen, so depth is
    // tested as well.
    if (screen.z <= 0 || !OnScreen(at)) return Fail("off screen");
    if (const Graphic* top = UiInput::Get().HitTest(at)) return Fail("covered by " + top->Object().Path());
    // The tap looks along the same line the game's tap does: the first thing hit must be the target.
    const Vec3 origin = camera->Object().Position();
    const Vec3 toward = camera->ScreenToWorldPoint(Vec3(at, camera->NearClipPlane())) - origin;
    // Normalizing a zero-length vector would give a ray without a usable direction.
    if (glm::dot(toward, toward) <= 0) return Fail("off screen");
    const auto hit = Physics::Raycast(Ray{origin, glm::normalize(toward)});
    if (!hit || !hit->object) return Fail("out of sight");
    // Stricter than the widget check: the hit must be the target object itself, and a child of it
    // counts as in the way.
    if (hit->object != target) return Fail("behind " + hit->object->Path());
    return Reach{true, at, {}};
}

void Finger::Tap(Vec2 at) {
    Input& input = Input::Get();
    input.InjectPointer(at);
    input.InjectTouchBegan(kFingerId, at);
    input.InjectTouchEnded(kFingerId, at);
}

}  // namespace vb
