// Offline progress: when the player comes back (to the app after a focus loss, or to the game at start-up)
// the current building gets the bricks the crew would have laid meanwhile, at a fraction of its pace.
// Time away is measured from the stored focus-loss moment with the clock guard's trusted time, so a device
// clock set back earns nothing; each moment is used once, so a later start without a new focus loss does
// not count the same time (or the time played since) again.
#include <algorithm>
#include <cmath>

#include "crew/WorkersHeap.h"
#include "game/Bank.h"
#include "game/GameProc.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "ui/WelcomeBack.h"
#include "voxel/IVoxObject.h"

namespace vb {

int GameProc::CalcBrickOffline(bool isLoseFocus) const {
    const Stats& stats = Stats::Instance();
    const float away = std::min(stats.TimeFromFocusLose(), kMaxOfflineSeconds);
    const float threshold = isLoseFocus ? kFocusThreshold : kStartThreshold;
    if (!(away >= threshold)) return 0;  // also a moment in the future, or no number at all
    const double rate = isLoseFocus ? kFocusRate : kStartRate;
    const double pace =
        WorkersHeap::CalculateSpeed(stats.speed()) / 10.0 * stats.workers() * stats.strength();
    const double bricks = std::floor((away - threshold) * rate * pace);
    return bricks > 0 ? static_cast<int>(std::min(bricks, 1e9)) : 0;
}

void GameProc::AddOfflineBrick(bool isLoseFocus) {
    Stats& stats = Stats::Instance();
    const float away = stats.TimeFromFocusLose();
    const int bricks = CalcBrickOffline(isLoseFocus);
    PrefStore& store = PrefStore::Instance();
    // The moment is used once. Its removal is saved with the bricks and their coins, in one transaction:
    // an end of the game right after the grant neither loses it nor grants it twice.
    store.DeleteKey(Stats::kFocusLoseKey);
    IVoxObject* vox = m_currObj.get();
    if (!vox || vox->IsCompleted() || bricks <= 0) {
        store.Save();
        return;
    }
    LogInfo("game", "away for {:.0f} s: {} bricks laid meanwhile", away, bricks);
    const int laid = vox->AddBrick(bricks);
    vox->OnSaveBrick();
    Bank::AddCoin(laid);
    store.Save();  // when nothing was laid, the purse did not save
    m_lastOffline = {away, bricks, laid};
    if (vox->IsCompleted())
        onBuildingComplete(vox);
    else
        onBuilding(vox);
    WelcomeBack::Show(away, laid, laid);  // one coin per brick
}

}  // namespace vb
