#pragma once
// Base of the controls a press goes to (buttons, toggles): the pressable ("interactable") flag and the
// handlers authored in the scene, each a by-name message to an object ("#ui/hud", "onClickSettings"),
// optionally with a whole number for the handler ("onClickRate" with 3 on the third star).
//
// A press on a control that is not pressable is still taken by the interface (a greyed-out button in
// front of a building does not tap the building) but does nothing.
#include <optional>
#include <string>
#include <vector>

#include "scene/Component.h"
#include "scene/Ref.h"

namespace vb {

class SceneObject;

// One handler authored in the scene: the message `m_method` sent to `m_target`, with `m_intArg` when
// it is set (then only handlers that take a whole number answer).
struct UiCall {
    Ref<SceneObject> m_target;
    std::string m_method;
    std::optional<int> m_intArg;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_target", m_target);
        v.Field("m_method", m_method);
        v.Field("m_intArg", m_intArg);
    }
};

class Selectable : public Component {
public:
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }
    // Pressable now: own flag, active and enabled, and no group above forbids it.
    bool IsInteractable() const;

    // A press by the player (the interface input calls it on release over the control; tests and the
    // bot may call it too). Does nothing and returns false when not pressable.
    bool Click();
    // The handlers authored in the scene (a checker reads them: does every target answer its message?).
    virtual const std::vector<UiCall>& SceneCalls() const = 0;

protected:
    virtual void OnClick() = 0;
    void RunCalls(const std::vector<UiCall>& calls);

    bool m_interactable = true;
};

}  // namespace vb
