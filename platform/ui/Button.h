#pragma once
// A pressable widget. A press runs the listeners added in code, in the order they were added, then the
// handlers authored in the scene (m_onClick).
#include <functional>
#include <vector>

#include "ui/Selectable.h"

namespace vb {

class Button : public Selectable {
public:
    static constexpr const char* kTypeName = "Button";
    using Listener = std::function<void()>;

    void AddListener(Listener fn) { m_listeners.push_back(std::move(fn)); }
    // Removes the listeners added in code; the scene's handlers stay.
    void RemoveAllListeners() { m_listeners.clear(); }
    size_t ListenerCount() const { return m_listeners.size(); }
    const std::vector<UiCall>& SceneCalls() const override { return m_onClick; }

    template <typename V>
    void Visit(V& v) {
        v.Field("m_interactable", m_interactable);
        v.Field("m_onClick", m_onClick);
    }

protected:
    void OnClick() override;

private:
    std::vector<Listener> m_listeners;
    std::vector<UiCall> m_onClick;
};

}  // namespace vb
