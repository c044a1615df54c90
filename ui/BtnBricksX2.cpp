#include "ui/BtnBricksX2.h"

#include <fmt/format.h>

#include <cmath>

#include "game/GameProc.h"
#include "game/Stats.h"
#include "scene/SceneObject.h"
#include "services/ADs.h"
#include "services/Analytics.h"
#include "services/FunnelAnalytics.h"
#include "ui/Text.h"

namespace vb {

namespace {
constexpr const char* kUpdateName = "InvokeUpdate";
constexpr const char* kWaitVideoName = "OfferWhenVideoReady";
}  // namespace

bool BtnBricksX2::IsBoosterRunning() const {
    return Stats::Instance().HasTimer(m_timerName);
}

bool BtnBricksX2::IsCoolingDown() const {
    return Stats::Instance().HasTimer(CoolDownTimerName());
}

bool BtnBricksX2::IsOfferDue() const {
    const Stats& stats = Stats::Instance();
    // Doubled bricks for a finished city would be a video for nothing.
    if (const GameProc* flow = GameProc::Instance(); flow && flow->CityFinished()) return false;
    return stats.level() >= stats.GetRemoteInt(kRemoteLevel, kDefaultLevel) &&
           stats.DaysFromStart() >= stats.GetRemoteInt(kRemoteDay, kDefaultDay) &&
           stats.GetParamInt(kRewardedCountParam, 0) <= stats.GetRemoteInt(kRemoteRewards, kDefaultRewards) &&
           !IsBoosterRunning() && !IsCoolingDown();
}

bool BtnBricksX2::CanShow() const {
    return (IsOfferDue() && ADs::HasRewardedVideo()) || IsBoosterRunning();
}

void BtnBricksX2::Offer() {
    CancelInvoke(kWaitVideoName);
    if (CanShow()) {
        ShowOffer();
        return;
    }
    if (!IsOfferDue()) return;
    InvokeRepeating(kWaitVideoName, kUpdateRate, kUpdateRate, [this] {
        if (IsOfferDue() && !ADs::HasRewardedVideo()) return;
        CancelInvoke(kWaitVideoName);
        if (CanShow()) ShowOffer();
    });
}

void BtnBricksX2::ShowOffer() {
    Show(true);
    // An offer made again (at a later building) lapses too, when it may no longer be made: the look
    // every second runs for every showing, not only the first.
    StartRepeating();
}

void BtnBricksX2::Show(bool show) {
    const bool running = IsBoosterRunning();
    Stats::Instance().SetBricksX2(running);
    Object().SetActive(show);
    if (!show) return;
    if (Text* t = m_txtTimer.get()) t->Object().SetActive(running);
    if (Text* t = m_txtFor5Min.get()) t->Object().SetActive(!running);
}

std::string BtnBricksX2::FormatTime(float seconds) {
    const long whole = seconds > 0 ? static_cast<long>(std::floor(seconds)) : 0;
    return fmt::format("{:02}:{:02}", (whole / 60) % 60, whole % 60);
}

void BtnBricksX2::InvokeUpdate() {
    const float left = Stats::Instance().GetTimer(m_timerName);
    if (left > 0) {
        if (Text* t = m_txtTimer.get()) t->SetText(FormatTime(left));
        return;
    }
    if (CanShow()) return;
    // The booster is over (or the offer lapsed): the deliveries stop doubling with the button's hiding.
    Show(false);
    CancelInvoke(kUpdateName);
}

void BtnBricksX2::StartRepeating() {
    CancelInvoke(kUpdateName);
    InvokeRepeating(kUpdateName, kUpdateDelay, kUpdateRate, [this] { InvokeUpdate(); });
}

void BtnBricksX2::Start() {
    InvokeUpdate();
    // The first update may already have hidden the button for good.
    if (Object().ActiveSelf()) StartRepeating();
}

void BtnBricksX2::onClickMe() {
    if (IsBoosterRunning() || IsCoolingDown()) return;
    ADs::ShowRewardedVideo([this, alive = LifeToken()](int) {
        if (alive.expired()) return;
        const int level = Stats::Instance().level() + 1;
        Analytics::SendEvent("REWARDED_OK", "placement", kPlacement, "level", level);
        FunnelAnalytics::SendEvent("video_ads_watch", "ad_type", "rewarded", "placement", kPlacement);
        Stats& stats = Stats::Instance();
        stats.SetTimer(m_timerName, kBoosterSeconds);
        stats.SetTimer(CoolDownTimerName(), kCoolDownSeconds);
        Show(true);
        InvokeUpdate();
        StartRepeating();
    });
}

}  // namespace vb
