#pragma once
// The ads facade the game calls: rewarded videos (granted after the video closes), interstitials under
// frequency rules, the banner, and the shown/hidden notices the game mutes its sound by.
//
// Everything is class-wide on the running game. Behind the facade is either the ad network (through
// AdNetworkBridge; the desktop and headless game switch to it with SetDevelopmentMode(false) before the
// scene starts) or, by default, development mode: no network at all, every placement is ready, an
// interstitial "shows" nothing and a rewarded video grants its reward at once. A fresh running game is in
// development mode, so scenes and tests that do not ask for the network never wait for an advert.
#include <functional>
#include <string>

#include "game/Multicast.h"
#include "scene/World.h"

namespace vb {

enum class ADType { All = 0, Banner = 1, Interstitial = 2, Rewarded = 3, None = 4 };

class ADs {
public:
    using RewardedCallback = std::function<void(int)>;

    static ADs& Instance();

    static void Init(ADType adType, bool showBannerAuto);
    static bool IsInitialized();

    static bool HasRewardedVideo();
    // False (the callback is dropped) when no video is ready. The callback runs at most once, with 0,
    // only when the reward was granted.
    static bool ShowRewardedVideo(RewardedCallback callback);

    static bool HasInterstitial();
    static bool ShowInterstitial();
    // Interstitials under the frequency rules (remote settings with defaults): the counter of calls must
    // reach "ad_interstitial_start_at", then one is shown when the day's interval has passed since the
    // last interstitial or granted reward; at "ad_interstitial_show_at_level" the interval is skipped.
    static bool ShowInterstitialAuto();
    static bool ShowInterstitialInterval(int seconds);

    static bool ShowBanner(bool top);
    static void HideBanner(bool top);
    static bool HasBanner();
    static void Cache(ADType adType) { (void)adType; }

    // Raised when an advert starts covering the screen / has closed; true for a rewarded video.
    static Multicast<bool>& AdShown();
    static Multicast<bool>& AdHidden();

    // What the bridge calls when the network tells it something: counters, analytics, the notices and
    // the rewarded callback (run on the close of a video that granted its reward).
    static void onBannerLoaded(const std::string& adSource);
    static void onInterstitialCompleted(const std::string& adSource);
    static void onRewardedCompleted(const std::string& adSource);
    static void onRewardedClosed(const std::string& adSource, int value);
    static void onRewardedShown();
    static void onRewardedHidden();
    static void onInterstitialShown();
    static void onInterstitialHidden();

    static constexpr const char* kLastInterstitialVar = "last_show_interstitial_time";

    // Development mode: no ad network behind the facade. `videoReady` is what the readiness queries answer.
    static void SetDevelopmentMode(bool on, bool videoReady = true);
    static bool IsDevelopmentMode();
};

// The facade's class-wide state, one per running game.
struct AdsState : WorldService {
    bool _initialized = false;
    ADs::RewardedCallback _RewardedCompleted;
    Multicast<bool> _AdShown;
    Multicast<bool> _AdHidden;
    bool developmentMode = true;
    bool developmentVideoReady = true;
    bool developmentBanner = false;  // the banner flag of development mode
};

}  // namespace vb
