#include "HeadlessBot.h"

#include "game/GameKeys.h"
#include "game/GameProc.h"
#include "prefs/PrefStore.h"
#include "scene/World.h"
#include "ui/Button.h"
#include "ui/GameUI.h"
#include "ui/wndGameWin.h"

namespace vb {

void HeadlessBot::Step() {
    const double now = World::Current().Time().timeDouble();
    StepRoad(now);
    StepWinWindow(now);
}

bool HeadlessBot::ReadyToPress(bool up, double now, double& seen) {
    if (!up) {
        seen = -1;
        return false;
    }
    if (seen < 0) seen = now;
    if (now - seen < kReactionSeconds) return false;
    seen = -1;
    return true;
}

void HeadlessBot::StepRoad(double now) {
    GameProc* flow = GameProc::Instance();
    if (!flow) return;
    GameUI* hud = flow->m_gameUI.get();
    // The road button is up while its flag is stored and, with a HUD, once the HUD shows it.
    const bool up = PrefStore::Instance().HasKey(kRoadButtonKey) && (!hud || hud->RoadBtnVisible());
    if (!ReadyToPress(up, now, m_roadButtonSeen)) return;
    // What the road button does: the progress bar back to empty, then the next street.
    if (hud) hud->UpdateLevelBar(0);
    flow->OnRoadBulding();
    ++m_roadsOpened;
}

void HeadlessBot::StepWinWindow(double now) {
    wndGameWin* win = wndGameWin::Instance();
    const bool up = win && win->IsVisible() && !win->m_isBussy;
    if (!ReadyToPress(up, now, m_winWindowSeen)) return;
    // The collect button as the scene wires it; a scene without the button (or without its handler)
    // gets the handler itself.
    SceneObject* btn = win->m_btnGet.get();
    Button* button = btn ? btn->GetComponent<Button>() : nullptr;
    if (!(button && button->Click()) || !win->m_isBussy) win->onClickGet();
    ++m_rewardsCollected;
}

}  // namespace vb
