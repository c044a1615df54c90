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

class BannerCover;
class Game;
class GameUI;
class Text;
class Window;
class WndBuildEvent;
class WndBuildUpgrade;
class WndCarBuy;
class WndGameOver;
class WndMainMenu;
class WndRateUS;
class wndGameWin;
class wndMessage;

class UIProc : public Component {
public:
    static constexpr const char* kTypeName = "UIProc";
    // After the open window closes the camera is frozen this long and flown back; the waiting window
    // opens after kWaitBeforeShow.
    static constexpr float kFreezeCamTime = 3.0f;
    static constexpr float kWaitBeforeShow = 3.5f;
    // Written on the first start; its absence marks the first launch.
    static constexpr const char* kInitAdsDelayKey = "init_ads_delay";
    static constexpr float kInitAdsDelay = 0.1f;

    Ref<Text> m_txtDebug;
    Ref<GameUI> m_gameUI;
    Ref<Game> m_game;
    Ref<WndMainMenu> m_mainMenu;
    Ref<WndGameOver> m_wndGameOver;
    Ref<wndGameWin> m_wndGameWin;
    Ref<WndRateUS> m_wndRateUS;
    Ref<wndMessage> m_msg;
    // Each window by its own type, so a reference to the wrong object is a load error naming the field.
    Ref<WndBuildUpgrade> m_wndBuildUpgrade;
    Ref<vb::WndBuildEvent> WndBuildEvent;  // the field is named after its type
    Ref<WndCarBuy> m_wndCarBuy;
    Ref<BannerCover> m_bannerCover;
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

    // Shows `wnd` as soon as no other window is open, also none that opened while it waited. A newer
    // request replaces one still waiting.
    void ShowWndWhenCan(Window* wnd);
    // Any of the game-world windows, the rating window or the message box is open (the main menu and the
    // game-over window do not count).
    bool IsOpenAnyWnd() const;

    // Asks the win window to open for `level` when no other window is in the way.
    void ShowWin(int level);
    void ShowGameOver(bool canContinue, int scores);
    // Shows the rating window when it may open (forced: at any level, still once per installation), at
    // once or after the window that is open; false when it will not open.
    bool ShowRateUS(bool force);
    // Hiding a menu that is not open does nothing (no hide hook runs).
    void ShowMainMenu(bool show);
    void ShowMessage(const std::string& text);

    // Handlers for the scene's buttons.
    void onClickPlayMain();
    void onClickNext();
    void onClickRestart();
    void onClickContinue() {}
    void onClickShop() {}

    // Starts the services: analytics, the social network bridge, the ads.
    void Start() override;
    void OnCreated() override;
    void OnDestroyed() override;

private:
    Task ShowWndSequence(Ref<Window> wnd);

    SequenceHandle m_showWnd;
};

}  // namespace vb
