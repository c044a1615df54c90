/*
 * Switches a window's active flag and runs its hook; windows opened from the world go through
 * UIProc.
 */
#include "ui/Window.h"

#include "scene/SceneObject.h"
#include "ui/UIProc.h"

namespace vb {

void Window::Show(bool visible) {
    // Switched before the hook, which therefore sees the new state.
    Object().SetActive(visible);
    if (visible)
        onShowWnd();
    else
        onHideWnd();
}

bool Window::IsVisible() const {
    return Object().ActiveSelf();
}

void InGameWindow::Show(SceneObject* sender) {
    m_sender = sender;
    if (UIProc* ui = UIProc::Instance()) ui->ShowWndWhenCan(this);
}

}  // namespace vb
