#include "services/ADs.h"

namespace vb {

namespace {
AdsState& State() {
    return World::Current().Service<AdsState>();
}
}  // namespace

ADs& ADs::Instance() {
    static ADs instance;
    return instance;
}

void ADs::Init(ADType /*adType*/, bool showBannerAuto) {
    AdsState& s = State();
    if (s._initialized) return;
    s._initialized = true;
    if (showBannerAuto) ShowBanner(false);
}

bool ADs::IsInitialized() {
    return State()._initialized;
}

bool ADs::HasRewardedVideo() {
    const AdsState& s = State();
    return s.developmentMode && s.developmentVideoReady;
}

bool ADs::ShowRewardedVideo(RewardedCallback callback) {
    if (!HasRewardedVideo()) return false;
    AdsState& s = State();
    s._RewardedCompleted = std::move(callback);
    if (s._RewardedCompleted) s._RewardedCompleted(0);
    return true;
}

bool ADs::HasInterstitial() {
    return HasRewardedVideo();
}

bool ADs::ShowInterstitial() {
    return HasInterstitial();
}

bool ADs::ShowInterstitialAuto() {
    return false;
}

bool ADs::ShowInterstitialInterval(int /*seconds*/) {
    return false;
}

bool ADs::ShowBanner(bool /*top*/) {
    State().bannerShown = true;
    return true;
}

void ADs::HideBanner(bool /*top*/) {
    State().bannerShown = false;
}

bool ADs::HasBanner() {
    return State().bannerShown;
}

Multicast<bool>& ADs::AdShown() {
    return State()._AdShown;
}

Multicast<bool>& ADs::AdHidden() {
    return State()._AdHidden;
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
