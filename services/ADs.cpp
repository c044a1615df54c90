#include "services/ADs.h"

#include <cmath>
#include <cstdint>

#include "game/Stats.h"
#include "services/AdNetworkBridge.h"
#include "services/Analytics.h"
#include "services/FunnelAnalytics.h"

namespace vb {

namespace {

AdsState& State() {
    return World::Current().Service<AdsState>();
}

bool Development() {
    return State().developmentMode;
}

// The unscaled clock since the app started, in whole seconds: the moments the interstitial interval
// compares.
int NowSeconds() {
    return static_cast<int>(std::floor(World::Current().Time().unscaledTimeDouble()));
}

void SendShowInterstitial(bool shown) {
    Analytics::SendEvent("SHOW_INTERSTITIAL", "has", shown ? 1 : 0);
}

// Counts one impression of the kind over the life of the installation and reports it.
void CountImpression(const char* param, const char* adType) {
    const int counter = Stats::Instance().ParamIncInt(param, 1);
    Analytics::SendEvent("AdImpression", "ad_type", adType, "counter", counter);
}

}  // namespace

ADs& ADs::Instance() {
    static ADs instance;
    return instance;
}

void ADs::Init(ADType adType, bool showBannerAuto) {
    AdsState& s = State();
    if (s._initialized) return;
    s._initialized = true;
    if (Development()) {
        if (showBannerAuto) ShowBanner(false);
        return;
    }
    AdNetworkBridge::Init(adType, showBannerAuto);
}

bool ADs::IsInitialized() {
    return State()._initialized;
}

bool ADs::HasRewardedVideo() {
    if (Development()) return State().developmentVideoReady;
    return AdNetworkBridge::HasRewardedVideo();
}

bool ADs::ShowRewardedVideo(RewardedCallback callback) {
    if (!HasRewardedVideo()) return false;
    AdsState& s = State();
    s._RewardedCompleted = std::move(callback);
    if (!Development()) return AdNetworkBridge::ShowRewardedVideo();
    // A copy runs: the callback may ask for the next video, which replaces the stored one.
    if (RewardedCallback granted = s._RewardedCompleted) granted(0);
    return true;
}

bool ADs::HasInterstitial() {
    if (Development()) return State().developmentVideoReady;
    return AdNetworkBridge::HasInterstitial();
}

bool ADs::ShowInterstitial() {
    if (Development()) return HasInterstitial();
    return AdNetworkBridge::ShowInterstitial();
}

bool ADs::ShowInterstitialAuto() {
    Stats& stats = Stats::Instance();
    const int counter = stats.adCounter();
    bool shown = false;
    if (counter == stats.GetRemoteInt("ad_interstitial_show_at_level", -1)) {
        shown = ShowInterstitial();
        SendShowInterstitial(shown);
    } else if (counter >= stats.GetRemoteInt("ad_interstitial_start_at", 2)) {
        // Each day since the first start may have an interval of its own; the others share one.
        const int fallback = stats.GetRemoteInt("ad_interstitial_interval_day_x", 38);
        const std::string dayKey = "ad_interstitial_interval_day" + std::to_string(stats.DaysFromStart());
        shown = ShowInterstitialInterval(stats.GetRemoteInt(dayKey, fallback));
    }
    stats.SetAdCounter(counter + 1);
    return shown;
}

bool ADs::ShowInterstitialInterval(int seconds) {
    Stats& stats = Stats::Instance();
    const int now = NowSeconds();
    // Without an earlier interstitial in this run the interval counts as passed. In 64 bits: the interval
    // is a remote setting and may be anything.
    const int64_t last = stats.HasTempVar(kLastInterstitialVar)
                             ? stats.GetTempVarInt(kLastInterstitialVar, now)
                             : int64_t{now} - seconds;
    if (int64_t{now} - last < seconds) return false;
    const bool shown = ShowInterstitial();
    if (shown) stats.SetTempVar(kLastInterstitialVar, now);
    SendShowInterstitial(shown);
    return shown;
}

bool ADs::ShowBanner(bool top) {
    if (!Development()) return AdNetworkBridge::ShowBanner(top);
    State().developmentBanner = true;
    return true;
}

void ADs::HideBanner(bool top) {
    if (!Development()) return AdNetworkBridge::HideBanner(top);
    State().developmentBanner = false;
}

bool ADs::HasBanner() {
    if (!Development()) return AdNetworkBridge::HasBanner();
    return State().developmentBanner;
}

Multicast<bool>& ADs::AdShown() {
    return State()._AdShown;
}

Multicast<bool>& ADs::AdHidden() {
    return State()._AdHidden;
}

void ADs::onBannerLoaded(const std::string& /*adSource*/) {
    AdsDebugOut("onBannerLoaded");
    CountImpression("ad_impr_banner", "banner");
    FunnelAnalytics::SendEvent("video_ads_watch", "ad_type", "banner");
}

void ADs::onInterstitialCompleted(const std::string& /*adSource*/) {
    AdsDebugOut("onInterstitialCompleted");
    CountImpression("ad_impr_interstitial", "interstitial");
    FunnelAnalytics::SendEvent("video_ads_watch", "ad_type", "interstitial");
}

void ADs::onRewardedCompleted(const std::string& /*adSource*/) {
    AdsDebugOut("onRewardedCompleted");
    CountImpression("ad_impr_rewarded", "rewarded");
    // A granted reward restarts the interstitial interval, so no interstitial follows the video at once.
    if (Stats::Instance().GetRemoteBool("ad_interstitial_rewarded_interval", true))
        Stats::Instance().SetTempVar(kLastInterstitialVar, NowSeconds());
}

void ADs::onRewardedClosed(const std::string& /*adSource*/, int /*value*/) {
    AdsDebugOut("onRewardedClosed");
    // A copy runs: the callback may ask for the next video, which replaces the stored one.
    if (RewardedCallback granted = State()._RewardedCompleted) granted(0);
}

void ADs::onRewardedShown() {
    State()._AdShown.Invoke(true);
}

void ADs::onRewardedHidden() {
    State()._AdHidden.Invoke(true);
}

void ADs::onInterstitialShown() {
    State()._AdShown.Invoke(false);
}

void ADs::onInterstitialHidden() {
    State()._AdHidden.Invoke(false);
}

void ADs::SetDevelopmentMode(bool on, bool videoReady) {
    AdsState& s = State();
    s.developmentMode = on;
    s.developmentVideoReady = videoReady;
}

bool ADs::IsDevelopmentMode() {
    return State().developmentMode;
}

}  // namespace vb
