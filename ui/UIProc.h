#pragma once
// The window manager as the game flow sees it. Until the windows land it writes debug lines to the
// on-screen console and counts the windows it was asked to open.
#include <string>

#include "scene/Component.h"

namespace vb {

class UIProc : public Component {
public:
    static constexpr const char* kTypeName = "UIProc";

    // One line on the debug console.
    static void DebugOut(const std::string& text);

    void ShowGameOver(bool canContinue, int scores);
    void ShowWin(int level);

    int GameOverCount() const { return m_gameOvers; }
    int WinCount() const { return m_wins; }
    int LastWinLevel() const { return m_lastWinLevel; }

    template <typename V>
    void Visit(V&) {}

private:
    int m_gameOvers = 0;
    int m_wins = 0;
    int m_lastWinLevel = 0;
};

}  // namespace vb
