#pragma once
// The adapter between the ads facade and the ad mediation network: it starts the network with the build's
// key, keeps one interstitial and one rewarded video loading or loaded at all times, retries failed loads
// after kRetrySeconds, and turns the network's notices into calls of the facade.
//
// The key and the three ad unit ids come from the game's settings (CoreConfig). A setting of the wrong
// form is logged by name (never by value) and the network is then not started: no advert is ever ready.
#include <string>
#include <string_view>

#include "scene/World.h"
#include "sdk/AdListener.h"
#include "services/ADs.h"

namespace vb {

class AdNetworkBridge {
public:
    static constexpr float kRetrySeconds = 2.0f;  // real time from a failed load to its next try
    static constexpr size_t kSdkKeyLength = 86;
    static constexpr size_t kAdUnitIdLength = 16;

    static void Init(ADType adType, bool showBannerAuto);
    static void Cache(ADType adType);
    static bool HasInterstitial();
    static bool ShowInterstitial();
    static bool HasRewardedVideo();
    // Clears the granted flag and shows the rewarded video when it is still ready.
    static bool ShowRewardedVideo();
    static bool ShowBanner(bool top);
    static void HideBanner(bool top);
    static bool HasBanner();
    // Loads again each placement whose last load failed.
    static void CheckFailed();

    // The forms the settings must have.
    static bool IsSdkKey(std::string_view key);
    static bool IsAdUnitId(std::string_view id);

    // The network's notices.
    static void OnSdkInitializedEvent(const std::string& configuration);
    static void OnInterstitialLoadedEvent(const std::string& adUnitId);
    static void OnInterstitialLoadFailedEvent(const std::string& adUnitId, int errorCode);
    static void OnInterstitialDisplayedEvent(const std::string& adUnitId);
    static void OnInterstitialDisplayFailedEvent(const std::string& adUnitId, int errorCode);
    static void OnInterstitialHiddenEvent(const std::string& adUnitId);
    static void OnRewardedAdLoadedEvent(const std::string& adUnitId);
    static void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, int errorCode);
    static void OnRewardedAdDisplayedEvent(const std::string& adUnitId);
    static void OnRewardedAdDisplayFailedEvent(const std::string& adUnitId, int errorCode);
    static void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const AdReward& reward);
    static void OnRewardedAdHiddenEvent(const std::string& adUnitId);
    static void OnBannerAdLoadedEvent(const std::string& adUnitId);
    static void OnBannerAdLoadFailedEvent(const std::string& adUnitId, int errorCode);
};

// The bridge's class-wide state, one per running game; it hears the network's notices.
struct AdNetworkBridgeState : WorldService, AdListener {
    bool _initialized = false;
    bool _initializedCore = false;
    ADType _adTypes = ADType::None;
    bool _rewardedFinished = false;
    bool _bannerCreated = false;
    bool _showBanneAuto = true;
    bool _rewardedFailed = false;
    bool _interstitialFailed = false;
    std::string _interstitialAdUnitId, _rewardedAdUnitId, _bannerAdUnitId;
    bool networkStarted = false;  // the settings were good and the network was asked to start

    void OnSdkInitialized(const std::string& configuration) override;
    void OnInterstitialLoaded(const std::string& adUnitId) override;
    void OnInterstitialLoadFailed(const std::string& adUnitId, int errorCode) override;
    void OnInterstitialDisplayFailed(const std::string& adUnitId, int errorCode) override;
    void OnInterstitialDisplayed(const std::string& adUnitId) override;
    void OnInterstitialHidden(const std::string& adUnitId) override;
    void OnRewardedLoaded(const std::string& adUnitId) override;
    void OnRewardedLoadFailed(const std::string& adUnitId, int errorCode) override;
    void OnRewardedDisplayFailed(const std::string& adUnitId, int errorCode) override;
    void OnRewardedDisplayed(const std::string& adUnitId) override;
    void OnRewardedReceivedReward(const std::string& adUnitId, const AdReward& reward) override;
    void OnRewardedHidden(const std::string& adUnitId) override;
    void OnBannerLoaded(const std::string& adUnitId) override;
    void OnBannerLoadFailed(const std::string& adUnitId, int errorCode) override;
};

// One line on the debug console (and in the engine log at debug level, category "ads").
void AdsDebugOut(const std::string& line);

}  // namespace vb
