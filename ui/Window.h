#pragma once
// The base of every modal window. A window's visible state is the own active flag of its scene object;
// showing and hiding only switch that flag, and each call runs the matching hook, also when the state
// does not change.
#include "scene/Component.h"
#include "scene/Ref.h"

namespace vb {

class SceneObject;

class Window : public Component {
public:
    static constexpr const char* kTypeName = "Window";

    void Show(bool visible);
    void Hide() { Show(false); }
    // The object's own flag: a window under a switched-off parent still counts as open.
    bool IsVisible() const;

    template <typename V>
    void Visit(V&) {}

protected:
    virtual void onShowWnd() {}
    virtual void onHideWnd() {}
};

// A window opened from an object of the game world (a tapped building). It waits while another window is
// open, so the player is never shown two at once.
class InGameWindow : public Window {
public:
    // The object that asked for the window; read by the derived windows when they are shown.
    Ref<SceneObject> m_sender;

    void Show(SceneObject* sender);
    using Window::Show;
};

}  // namespace vb
