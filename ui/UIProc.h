#pragma once
// The window manager: opens the windows on request and serialises the windows that come from the game
// world (a tapped building, a finished building) — such a window opens at once when nothing else is open,
// otherwise it waits for the open one to close and for the camera to fly back.
#include <string>

#include "scene/Component.h"
#include "scene/Ref.h"
#include "time/Coroutine.h"
#include "time/Scheduler.h"

namespace vb {

class Game;
class GameUI;
class Text;
class Window;
class wndGameWin;

class UIProc : public Component {
public:
    static constexpr const char* kTypeName = "UIProc";
    // After the open window closes the camera is frozen this long and flown back; the waiting window
    // opens after kWaitBeforeShow.
    static constexpr float kFreezeCamTime = 3.0f;
    static constexpr float kWaitBeforeShow = 3.5f;

    Ref<Text> m_txtDebug;
    Ref<GameUI> m_gameUI;
    Ref<Game> m_game;
    Ref<Window> m_mainMenu;
    Ref<Window> m_wndGameOver;
    Ref<wndGameWin> m_wndGameWin;
    Ref<Window> m_wndRateUS;
    Ref<Window> m_msg;
    Ref<Window> m_wndBuildUpgrade;
    Ref<Window> WndBuildEvent;
    Ref<Window> m_wndCarBuy;
    Ref<Component> m_bannerCover;
    int m_txtDebugLines = 0;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_txtDebug", m_txtDebug);
        v.Field("m_gameUI", m_gameUI);
        v.Field("m_game", m_game);
        v.Field("m_mainMenu", m_mainMenu);
        v.Field("m_wndGameOver", m_wndGameOver);
        v.Field("m_wndGameWin", m_wndGameWin);
        v.Field("m_wndRateUS", m_wndRateUS);
        v.Field("m_msg", m_msg);
        v.Field("m_wndBuildUpgrade", m_wndBuildUpgrade);
        v.Field("WndBuildEvent", WndBuildEvent);
        v.Field("m_wndCarBuy", m_wndCarBuy);
        v.Field("m_bannerCover", m_bannerCover);
        v.Field("m_txtDebugLines", m_txtDebugLines);
    }

    // The window manager of the running game, or null.
    static UIProc* Instance();
    // One line on the debug console.
    static void DebugOut(const std::string& text);

    // Shows `wnd` as soon as no other window is open. A newer request replaces one still waiting.
    void ShowWndWhenCan(Window* wnd);
    // Any of the game-world windows, the rating window or the message box is open (the main menu and the
    // game-over window do not count).
    bool IsOpenAnyWnd() const;

    void ShowGameOver(bool canContinue, int scores);
    void ShowWin(int level);

    // Counters the headless tests read until the game-over window lands.
    int GameOverCount() const { return m_gameOvers; }
    int WinCount() const { return m_wins; }
    int LastWinLevel() const { return m_lastWinLevel; }

    void OnCreated() override;
    void OnDestroyed() override;

private:
    Task ShowWndSequence(Ref<Window> wnd);

    SequenceHandle m_showWnd;
    int m_gameOvers = 0;
    int m_wins = 0;
    int m_lastWinLevel = 0;
};

}  // namespace vb
