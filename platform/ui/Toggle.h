#pragma once
// An on/off switch. A press flips it; every change of the flag runs the change listeners (with the new
// value) and then the scene's handlers (m_onValueChanged), which read the flag back. The check mark
// object (m_graphic) is shown exactly while the toggle is on.
#include <functional>
#include <vector>

#include "ui/Selectable.h"

namespace vb {

class Toggle : public Selectable {
public:
    static constexpr const char* kTypeName = "Toggle";
    using Listener = std::function<void(bool)>;

    bool IsOn() const { return m_isOn; }
    // Runs the listeners when the flag changes.
    void SetIsOn(bool on);
    // For code that mirrors stored settings into the switch without acting on them.
    void SetIsOnWithoutNotify(bool on);

    void AddListener(Listener fn) { m_listeners.push_back(std::move(fn)); }
    void RemoveAllListeners() { m_listeners.clear(); }

    void OnCreated() override;

    const std::vector<UiCall>& SceneCalls() const override { return m_onValueChanged; }

    template <typename V>
    void Visit(V& v) {
        v.Field("m_interactable", m_interactable);
        v.Field("m_isOn", m_isOn);
        v.Field("m_graphic", m_graphic);
        v.Field("m_onValueChanged", m_onValueChanged);
    }

protected:
    void OnClick() override { SetIsOn(!m_isOn); }

private:
    void ShowMark();

    bool m_isOn = false;
    Ref<SceneObject> m_graphic;
    std::vector<Listener> m_listeners;
    std::vector<UiCall> m_onValueChanged;
};

}  // namespace vb
