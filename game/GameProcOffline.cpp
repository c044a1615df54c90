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
    const Stats& stats = Stats::Instance();
    const float away = stats.TimeFromFocusLose();
    const int bricks = CalcBrickOffline(isLoseFocus);
    if (Stats::Instance().HasParam(Stats::kFocusLoseKey)) Stats::Instance().KillParam(Stats::kFocusLoseKey);
    IVoxObject* vox = m_currObj.get();
    if (!vox || vox->IsCompleted() || bricks <= 0) return;
    LogInfo("game", "away for {:.0f} s: {} bricks laid meanwhile", away, bricks);
    const int before = vox->GetVoxels();
    const bool completed = vox->AddBrick(bricks);
    if (completed)
        onBuildingComplete(vox);
    else
        onBuilding(vox);
    const int laid = vox->GetVoxels() - before;
    Bank::AddCoin(laid);
    WelcomeBack::Show(away, laid, laid);  // one coin per brick
}

}  // namespace vb
