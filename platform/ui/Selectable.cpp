/*
 * Turns clicks and toggle changes into calls. Click checks that the control may fire and hands
 * over to the subclass's OnClick; Button and Toggle then run their code listeners first and the
 * scene's handlers second, through RunCalls. RunCalls looks up a handler's message on the target's
 * components before sending it, so a missing target or method is logged and the remaining handlers
 * still run.
 */
#include "ui/Selectable.h"

#include <algorithm>

#include "log/Log.h"
#include "scene/ComponentType.h"
#include "scene/SceneObject.h"
#include "ui/Button.h"
#include "ui/CanvasGroup.h"
#include "ui/Toggle.h"

namespace vb {

bool Selectable::IsInteractable() const {
    return m_interactable && IsActiveAndEnabled() && GroupsAllowInteraction(Object());
}

bool Selectable::Click() {
    if (!IsInteractable()) return false;
    OnClick();
    return true;
}

void Selectable::RunCalls(const std::vector<UiCall>& calls) {
    for (const UiCall& call : calls) {
        SceneObject* target = call.m_target.get();
        if (!target) {
            LogWarning("ui", "{}: a press handler '{}' has no target (empty or destroyed)", Object().Path(),
                       call.m_method);
            continue;
        }
        const bool withArg = call.m_intArg.has_value();
        const bool answered =
            std::any_of(target->Components().begin(), target->Components().end(), [&](auto& c) {
                const ComponentType* type = c->Type();
                if (!type) return false;
                // The two kinds are separate tables: a handler with a number is not answered by a
                // method registered under the same name without one.
                return withArg ? type->intMessages.count(call.m_method) != 0
                               : type->messages.count(call.m_method) != 0;
            });
        if (!answered)
            LogWarning("ui", "{}: no component of {} answers the press handler '{}'{}", Object().Path(),
                       target->Path(), call.m_method, withArg ? " with a whole number" : "");
        else if (withArg)
            target->SendMessage(call.m_method, *call.m_intArg);
        else
            target->SendMessage(call.m_method);
    }
}

void Button::OnClick() {
    // A listener may add or remove listeners, or destroy this button: run the ones present at the press,
    // from a copy.
    const auto listeners = m_listeners;
    const auto calls = m_onClick;
    for (const auto& fn : listeners) fn();
    RunCalls(calls);
}

void Toggle::OnCreated() {
    ShowMark();
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    m_isOn = on;
    ShowMark();
}

void Toggle::SetIsOn(bool on) {
    // Ends the loop when a listener sets the same value again, and keeps repeats from notifying.
    if (on == m_isOn) return;
    // State and mark change before the listeners run, so a listener that asks the toggle sees the
    // new value.
    SetIsOnWithoutNotify(on);
    const auto listeners = m_listeners;
    const auto calls = m_onValueChanged;
    for (const auto& fn : listeners) fn(on);
    RunCalls(calls);
}

void Toggle::ShowMark() {
    if (SceneObject* mark = m_graphic.get()) mark->SetActive(m_isOn);
}

}  // namespace vb
