#pragma once
// The ads facade the game calls: rewarded videos (granted after the video closes), interstitials under
// frequency rules, the banner, and the shown/hidden notices the game mutes its sound by.
//
// Everything is class-wide on the running game. In development mode (no ad network: the tests, the
// desktop game until an ad network is set up) every placement is ready, an interstitial "shows" nothing,
// and a rewarded video grants its reward at once.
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
    static bool ShowInterstitialAuto();
    static bool ShowInterstitialInterval(int seconds);

    static bool ShowBanner(bool top);
    static void HideBanner(bool top);
    static bool HasBanner();
    static void Cache(ADType adType) { (void)adType; }

    // Raised when an advert starts covering the screen / has closed; true for a rewarded video.
    static Multicast<bool>& AdShown();
    static Multicast<bool>& AdHidden();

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
    bool bannerShown = false;
};

}  // namespace vb
