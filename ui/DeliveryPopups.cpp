/*
 * Turns a point in the world into a place on the screen and lets a copy of the label rise and fade
 * there. The static Show finds the instance the world holds between OnCreated and OnDestroyed and
 * passes the delivery on to Spawn. Each copy has its own effects and its own removal call, so
 * popups can overlap in time.
 */
#include "ui/DeliveryPopups.h"

#include <string>

#include "fx/EffectProc.h"
#include "fx/FxMove.h"
#include "fx/FxOpacity.h"
#include "game/Accessibility.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "scene/World.h"
#include "scenefile/SceneFile.h"
#include "ui/Canvas.h"
#include "ui/NumberFormat.h"
#include "ui/Text.h"

namespace vb {

void DeliveryPopups::OnCreated() {
    GetWorld().SetInstance<DeliveryPopups>(this);
}

void DeliveryPopups::OnDestroyed() {
    GetWorld().ClearInstance<DeliveryPopups>(this);
}

void DeliveryPopups::Show(const Vec3& site, int coins) {
    World* world = World::CurrentOrNull();
    DeliveryPopups* popups = world ? world->GetInstance<DeliveryPopups>() : nullptr;
    if (popups && popups->IsActiveAndEnabled() && coins > 0) popups->Spawn(site, coins);
}

void DeliveryPopups::Spawn(const Vec3& site, int coins) {
    SceneObject* original = m_template.get();
    SceneObject* layer = m_layer.get();
    const Camera* camera = Camera::Main();
    if (!original || !layer || !camera) return;
    const Vec3 screen = camera->WorldToScreenPoint(site + kVec3Up * kAboveSite);
    if (screen.z <= 0) return;  // behind the camera
    SceneObject* popup = Instantiate(*original, layer);
    if (!popup) return;
    popup->SetActive(true);
    // Under a canvas an element's world position is its screen position in pixels.
    popup->SetPosition(Vec3(screen.x, screen.y, 0));
    if (Text* text = popup->GetComponent<Text>()) text->SetText("+" + ShortNumber(coins));
    // Scaled to the real screen: at twice the reference height the label rises 180 pixels instead
    // of 90. With reduced motion it stays in place and only fades.
    const float rise = Accessibility::ReduceMotion()
                           ? 0.0f
                           : kRisePixels * static_cast<float>(Screen::Get().Height()) / kReferenceHeight;
    EffectProc& fx = EffectProc::GetProc(*popup);
    fx.Add<FxMoveTo>(Vec3(screen.x, screen.y + rise, 0), false, kRiseSeconds, /*_next=*/true);
    fx.Add<FxOpacity>(1.0f, 0.0f, kRiseSeconds);
    // Held as a Ref because the copy may be gone before the call comes, and then there is nothing
    // left to destroy.
    Ref<SceneObject> gone(popup);
    Invoke("RemovePopup", kRiseSeconds, [this, gone] {
        if (SceneObject* p = gone.get()) GetWorld().Destroy(p);
    });
}

}  // namespace vb
