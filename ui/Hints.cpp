/*
 * Runs the first-run hints on a repeating check: it takes the first hint that is not yet stored
 * and whose trigger is on screen, shows it on the panel and leaves a delayed call to take it down.
 * The state shared by these steps is m_showing; while it is set the check returns at once, so two
 * hints cannot overlap.
 */
#include "ui/Hints.h"

#include "game/Stats.h"
#include "scene/World.h"
#include "ui/BuildClick.h"
#include "ui/Button.h"
#include "ui/UIProc.h"

namespace vb {
namespace {

bool AnyActive(const std::vector<Ref<SceneObject>>& objects) {
    for (const Ref<SceneObject>& o : objects)
        if (const SceneObject* object = o.get(); object && object->ActiveInHierarchy()) return true;
    return false;
}

// A crew upgrade button that can be pressed now is one the purse affords.
bool AnyPressable(const std::vector<Ref<SceneObject>>& buttons) {
    for (const Ref<SceneObject>& o : buttons) {
        const SceneObject* object = o.get();
        const Button* button = object ? object->GetComponent<Button>() : nullptr;
        if (button && object->ActiveInHierarchy() && button->IsInteractable()) return true;
    }
    return false;
}

bool AnyOfferMarker() {
    for (const BuildClick* click : BuildClick::Created()) {
        if (!click->Object().ActiveInHierarchy()) continue;
        for (const Ref<SceneObject>& sign : {click->m_buySign, click->m_buyCarSign})
            if (const SceneObject* s = sign.get(); s && s->ActiveInHierarchy()) return true;
    }
    return false;
}

}  // namespace

void Hints::Start() {
    if (SceneObject* panel = m_panel.get()) panel->SetActive(false);
    InvokeRepeating("Check", kCheckInterval, kCheckInterval, [this] { Check(); });
}

bool Hints::Due(const Hint& hint) const {
    if (Stats::Instance().HasParam(hint.key)) return false;
    // Hints are told apart by address, not by key, so the argument has to be the static member
    // itself. A copy of kCrew would fall through to the navigation button test below.
    if (&hint == &kCrew) return AnyPressable(m_crewButtons);
    if (&hint == &kOffers) return AnyOfferMarker();
    return AnyActive(m_navButtons);
}

void Hints::Check() {
    if (m_showing) return;
    const UIProc* ui = UIProc::Instance();
    if (ui && ui->IsOpenAnyWnd()) return;  // a window has the player's attention
    for (const Hint* hint : {&kCrew, &kOffers, &kButtons})
        if (Due(*hint)) {
            Show(*hint);
            return;
        }
}

void Hints::Show(const Hint& hint) {
    // Stored as it appears: a hint cut short by a quit is not shown again either.
    Stats::Instance().SetParam(hint.key, 1);
    m_showing = &hint;
    if (Text* text = m_text.get()) text->SetText(hint.text);
    if (SceneObject* panel = m_panel.get()) panel->SetActive(true);
    Invoke("Dismiss", kShowSeconds, [this] { Dismiss(); });
}

void Hints::Dismiss() {
    // After a tap the delayed call is still pending and would cut the next hint short: tapped at 2
    // s with a new hint at 3 s, that one would vanish at 7 s.
    CancelInvoke("Dismiss");
    m_showing = nullptr;
    if (SceneObject* panel = m_panel.get()) panel->SetActive(false);
}

}  // namespace vb
