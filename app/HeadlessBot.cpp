#include "HeadlessBot.h"

#include "game/GameKeys.h"
#include "game/GameProc.h"
#include "prefs/PrefStore.h"
#include "scene/World.h"
#include "ui/GameUI.h"

namespace vb {

void HeadlessBot::Step() {
    GameProc* flow = GameProc::Instance();
    if (!flow) return;
    GameUI* hud = flow->m_gameUI.get();
    // The road button is up while its flag is stored and, with a HUD, once the HUD shows it.
    const bool up = PrefStore::Instance().HasKey(kRoadButtonKey) && (!hud || hud->RoadBtnVisible());
    const double now = World::Current().Time().timeDouble();
    if (!up) {
        m_roadButtonSeen = -1;
        return;
    }
    if (m_roadButtonSeen < 0) m_roadButtonSeen = now;
    if (now - m_roadButtonSeen < kReactionSeconds) return;
    // What the road button does: the progress bar back to empty, then the next street.
    if (hud) hud->UpdateLevelBar(0);
    flow->OnRoadBulding();
    ++m_roadsOpened;
    m_roadButtonSeen = -1;
}

}  // namespace vb
