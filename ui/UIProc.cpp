#include "ui/UIProc.h"

#include "game/Game.h"
#include "scene/World.h"
#include "services/OutTo.h"
#include "ui/Window.h"
#include "ui/wndGameWin.h"

namespace vb {

UIProc* UIProc::Instance() {
    World* world = World::CurrentOrNull();
    return world ? world->GetInstance<UIProc>() : nullptr;
}

void UIProc::OnCreated() {
    // The first window manager of a game stays its instance.
    if (!GetWorld().GetInstance<UIProc>()) GetWorld().SetInstance<UIProc>(this);
}

void UIProc::OnDestroyed() {
    GetWorld().ClearInstance<UIProc>(this);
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
    do {
        co_await NextFrame{};
    } while (IsOpenAnyWnd());
    if (Game* game = m_game.get()) {
        game->FreezeCam(kFreezeCamTime);
        game->MoveCamBack(false);
    }
    co_await WaitSeconds{kWaitBeforeShow};
    // No second look: the window opens now even if another one opened meanwhile.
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

void UIProc::ShowGameOver(bool /*canContinue*/, int /*scores*/) {
    ++m_gameOvers;
}

void UIProc::ShowWin(int level) {
    ++m_wins;
    m_lastWinLevel = level;
}

}  // namespace vb
