#include "ui/BtnSpeedBooster.h"

#include "crew/WorkersHeap.h"
#include "game/Stats.h"
#include "scene/SceneObject.h"
#include "services/ADs.h"
#include "services/Analytics.h"
#include "services/FunnelAnalytics.h"
#include "ui/GameUI.h"

namespace vb {

bool BtnSpeedBooster::CanShow() const {
    const WorkersHeap* crew = WorkersHeap::Instance();
    // A parked crew (between buildings, or the city finished) has nowhere to hurry to.
    return crew && !crew->m_stopBuilding && crew->IncSpeed() <= 0 && ADs::HasRewardedVideo();
}

void BtnSpeedBooster::Start() {
    InvokeRepeating("CheckOffer", kCheckDelay, kCheckRate, [this] { CheckOffer(); });
}

void BtnSpeedBooster::CheckOffer() {
    SceneObject* button = m_button.get();
    const bool show = CanShow();
    if (button && button->ActiveSelf() != show) button->SetActive(show);
}

void BtnSpeedBooster::onClickMe() {
    if (!CanShow()) return;
    ADs::ShowRewardedVideo([this, alive = LifeToken()](int) {
        if (!alive.expired()) Reward();
    });
}

void BtnSpeedBooster::Reward() {
    const int level = Stats::Instance().level() + 1;
    Analytics::SendEvent("REWARDED_OK", "placement", kPlacement, "level", level);
    FunnelAnalytics::SendEvent("video_ads_watch", "ad_type", "rewarded", "placement", kPlacement);
    if (WorkersHeap* crew = WorkersHeap::Instance()) crew->IncreaseSpeed(m_seconds);
    if (GameUI* hud = m_gameUI.get()) hud->EnableBooster();
    // Hidden while the booster runs; the next look offers it again once the booster is over.
    if (SceneObject* button = m_button.get()) button->SetActive(false);
}

}  // namespace vb
