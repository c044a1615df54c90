#pragma once
// What the ad mediation network tells its users, one call per notice. Every notice arrives on the main
// thread, from the frame loop, never inside the call that caused it. A listener overrides what it needs.
#include <string>

namespace vb {

// What a rewarded video granted.
struct AdReward {
    std::string label = "coins";
    int amount = 1;
    std::string Text() const { return std::to_string(amount) + " " + label; }
};

class AdListener {
public:
    virtual ~AdListener() = default;

    virtual void OnSdkInitialized(const std::string& /*configuration*/) {}

    virtual void OnInterstitialLoaded(const std::string& /*adUnitId*/) {}
    virtual void OnInterstitialLoadFailed(const std::string& /*adUnitId*/, int /*errorCode*/) {}
    virtual void OnInterstitialDisplayFailed(const std::string& /*adUnitId*/, int /*errorCode*/) {}
    virtual void OnInterstitialDisplayed(const std::string& /*adUnitId*/) {}
    virtual void OnInterstitialHidden(const std::string& /*adUnitId*/) {}

    virtual void OnRewardedLoaded(const std::string& /*adUnitId*/) {}
    virtual void OnRewardedLoadFailed(const std::string& /*adUnitId*/, int /*errorCode*/) {}
    virtual void OnRewardedDisplayFailed(const std::string& /*adUnitId*/, int /*errorCode*/) {}
    virtual void OnRewardedDisplayed(const std::string& /*adUnitId*/) {}
    virtual void OnRewardedReceivedReward(const std::string& /*adUnitId*/, const AdReward& /*reward*/) {}
    virtual void OnRewardedHidden(const std::string& /*adUnitId*/) {}

    virtual void OnBannerLoaded(const std::string& /*adUnitId*/) {}
    virtual void OnBannerLoadFailed(const std::string& /*adUnitId*/, int /*errorCode*/) {}
};

}  // namespace vb
