#pragma once
// A pressable widget with multicast press listeners.
#include <functional>
#include <vector>

#include "scene/Component.h"

namespace vb {

class Button : public Component {
public:
    static constexpr const char* kTypeName = "Button";
    using Listener = std::function<void()>;

    void AddListener(Listener fn) { m_listeners.push_back(std::move(fn)); }
    void RemoveAllListeners() { m_listeners.clear(); }
    void Press();

    template <typename V>
    void Visit(V&) {}

private:
    std::vector<Listener> m_listeners;
};

}  // namespace vb
