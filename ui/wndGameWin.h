#pragma once
// The win window as the game flow sees it. Until the window lands it records the levels it was asked to
// show, on the window of the running game.
#include <vector>

#include "ui/Window.h"

namespace vb {

class wndGameWin : public Window {
public:
    static constexpr const char* kTypeName = "wndGameWin";

    // Shows the window for `level` as soon as no other window is in the way.
    static void ShowWhenCan(int level);
    // The window of the running game, or null.
    static wndGameWin* Instance();

    const std::vector<int>& ShownLevels() const { return m_shown; }

    void OnCreated() override;
    void OnDestroyed() override;
    template <typename V>
    void Visit(V&) {}

private:
    std::vector<int> m_shown;
};

}  // namespace vb
