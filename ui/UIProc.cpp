#include "ui/UIProc.h"

#include "camera/CameraContext.h"
#include "game/Game.h"
#include "game/Stats.h"
#include "game/TimeAntiCheat.h"
#include "log/Log.h"
#include "log/LogText.h"
#include "prefs/PrefStore.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "services/ADs.h"
#include "services/Analytics.h"
#include "services/OutTo.h"
#include "services/SocialSdkBridge.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"
#include "ui/BannerCover.h"
#include "ui/GameUI.h"
#include "ui/Window.h"
#include "ui/WndBuildEvent.h"
#include "ui/WndBuildUpgrade.h"
#include "ui/WndCarBuy.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"
#include "ui/WndRateUS.h"
#include "ui/wndGameWin.h"
#include "ui/wndMessage.h"

namespace vb {
namespace {

// A window the scene left empty is a mistake in the scene: reported, never a crash.
template <typename T>
T* Needed(const UIProc& ui, const Ref<T>& ref, const char* field) {
    T* wnd = ref.get();
    if (!wnd) LogError("ui", "{}: no window in {}", ui.Object().Path(), field);
    return wnd;
}

}  // namespace

UIProc* UIProc::Instance() {
    World* world = World::CurrentOrNull();
    return world ? world->GetInstance<UIProc>() : nullptr;
}

void UIProc::OnCreated() {
    // The first window manager of a game stays its instance.
    if (GetWorld().GetInstance<UIProc>()) return;
    GetWorld().SetInstance<UIProc>(this);
    // The camera applies no unforced zoom while one of the counted windows is open.
    GetWorld().Service<CameraContext>().SetWindowOpen([self = Ref<UIProc>(this)] {
        const UIProc* ui = self.get();
        return ui && ui->IsOpenAnyWnd();
    });
}

void UIProc::OnDestroyed() {
    GetWorld().ClearInstance<UIProc>(this);
}

void UIProc::Start() {
    PrefStore& store = PrefStore::Instance();
    const Stats& stats = Stats::Instance();
    DebugOut(std::string("FIRST launch: ") + TrueFalse(!store.HasKey(kInitAdsDelayKey)));
    DebugOut("DAY: " + std::to_string(stats.DaysFromStart()));
    DebugOut("Anti CHEAT: " + TimeAntiCheat::Instance().Status());
    Analytics::Initialize();
    SocialSdkBridge::Instance().InitSocialSdk();
    ADs::Init(ADType::All, true);
    store.SetFloat(kInitAdsDelayKey, kInitAdsDelay);
    store.Save();
    // The stored switches hold from the first frame, also while the settings menu has never been open
    // (the menu applies them again when it first opens).
    Vibro::Mute(stats.muteVibro());
    SoundsMan::MuteSFX(stats.muteSFX());
}

void UIProc::DebugOut(const std::string& text) {
    OutTo::Out(text);
}

void UIProc::ShowWndWhenCan(Window* wnd) {
    // Only one window waits: stopping a sequence that has ended does nothing.
    StopCoroutine(m_showWnd);
    m_showWnd = StartCoroutine(ShowWndSequence(Ref<Window>(wnd)));
}

Task UIProc::ShowWndSequence(Ref<Window> wnd) {
    if (!IsOpenAnyWnd()) {
        if (Window* w = wnd.get()) w->Show(true);
        co_return;
    }
    // One window at a time: a window that opened while this one waited for the camera (the rating
    // window from the settings, say) is waited for in turn.
    while (IsOpenAnyWnd()) {
        do {
            co_await NextFrame{};
        } while (IsOpenAnyWnd());
        if (Game* game = m_game.get()) {
            // Back first, then the freeze: an unforced return is refused while the camera is frozen, so
            // the other order would never fly it back. A freeze the closed window asked for still holds it.
            game->MoveCamBack(false);
            game->FreezeCam(kFreezeCamTime);
        }
        co_await WaitSeconds{kWaitBeforeShow};
    }
    if (Window* w = wnd.get()) w->Show(true);
}

bool UIProc::IsOpenAnyWnd() const {
    const Window* windows[] = {m_wndGameWin.get(), m_wndBuildUpgrade.get(),
                               m_wndCarBuy.get(),  m_wndRateUS.get(),
                               m_msg.get(),        WndBuildEvent.get()};
    for (const Window* w : windows)
        if (w && w->IsVisible()) return true;
    return false;
}

void UIProc::ShowWin(int level) {
    // The win window finds the window manager itself and waits for its turn there.
    if (wndGameWin* win = Needed(*this, m_wndGameWin, "m_wndGameWin")) win->ShowWhenCan(level);
}

void UIProc::ShowGameOver(bool canContinue, int scores) {
    if (WndGameOver* wnd = Needed(*this, m_wndGameOver, "m_wndGameOver")) wnd->Show(canContinue, scores, 0);
}

bool UIProc::ShowRateUS(bool force) {
    // A scene without a rating window never offers one: the callers go to the store page or an advert.
    WndRateUS* wnd = m_wndRateUS.get();
    if (!wnd || !wnd->CanShow(force)) return false;
    // Asked for while another window is open (the win window's collect button, before that window
    // closes), it takes its turn after it.
    if (IsOpenAnyWnd())
        ShowWndWhenCan(wnd);
    else
        wnd->Show(true);
    return true;
}

void UIProc::ShowMainMenu(bool show) {
    WndMainMenu* menu = Needed(*this, m_mainMenu, "m_mainMenu");
    if (!menu || (!show && !menu->IsVisible())) return;
    menu->Show(show);
}

void UIProc::ShowMessage(const std::string& text) {
    if (wndMessage* msg = Needed(*this, m_msg, "m_msg")) msg->Show(text);
}

void UIProc::onClickPlayMain() {
    ShowMainMenu(false);
}

void UIProc::onClickNext() {
    Stats& stats = Stats::Instance();
    stats.SetLevel(stats.level() + 1);
    if (wndGameWin* win = Needed(*this, m_wndGameWin, "m_wndGameWin")) win->Hide();
    if (GameUI* hud = m_gameUI.get()) hud->UpdateUI(0);
    ShowMainMenu(true);
    ADs::ShowInterstitialAuto();
}

void UIProc::onClickRestart() {
    if (WndGameOver* wnd = Needed(*this, m_wndGameOver, "m_wndGameOver")) wnd->Hide();
    ShowMainMenu(true);
    if (GameUI* hud = m_gameUI.get()) hud->UpdateUI(0);
}

}  // namespace vb
