/*
 * Runs the ad network through a loop of requests and notices. Init checks the settings, registers
 * the state object as listener and starts the SDK; requests for adverts have no effect until the
 * SDK reports that it is up. From then on the notices drive the loading: an advert that was closed
 * or could not be displayed asks for the next one, and a failed load sets a flag that a timer
 * picks up in CheckFailed. A reward is only noted when it arrives and is paid out when the video
 * closes. The flags and ad unit ids shared by these steps live in AdNetworkBridgeState, fetched
 * from the current World on each use.
 */
#include "services/AdNetworkBridge.h"

#include <algorithm>

#include "game/TimerCall.h"
#include "log/Log.h"
#include "sdk/AdMediation.h"
#include "services/CoreConfig.h"
#include "services/OutTo.h"

namespace vb {
namespace {

AdNetworkBridgeState& State() {
    return World::Current().Service<AdNetworkBridgeState>();
}

AdMediation& Sdk() {
    return AdMediation::Instance();
}

// All covers every kind, while None matches none of the three placements: Uses(All, Banner) is
// true, Uses(Rewarded, Banner) and Uses(None, Banner) are false.
bool Uses(ADType used, ADType kind) {
    return used == ADType::All || used == kind;
}

// The settings by name; a bad one is named in the log, its value never (the key is a secret).
bool ReadSettings(AdNetworkBridgeState& s) {
    // A build without ad settings at all (a test city, a developer's own assets) simply has no ads.
    if (CoreConfig::AdSdkKey().empty() && CoreConfig::AdInterstitialUnitId().empty() &&
        CoreConfig::AdRewardedUnitId().empty() && CoreConfig::AdBannerUnitId().empty()) {
        LogInfo("ads", "no ad settings in this build: ads stay off");
        return false;
    }
    // The checks go on after a bad setting, so one run logs all the bad ones.
    bool good = true;
    if (!AdNetworkBridge::IsSdkKey(CoreConfig::AdSdkKey())) {
        LogError("ads", "setting AdSdkKey is not an SDK key ({} letters, digits, '-' or '_'): ads stay off",
                 AdNetworkBridge::kSdkKeyLength);
        good = false;
    }
    const std::pair<const char*, const std::string&> units[] = {
        {"AdInterstitialUnitId", CoreConfig::AdInterstitialUnitId()},
        {"AdRewardedUnitId", CoreConfig::AdRewardedUnitId()},
        {"AdBannerUnitId", CoreConfig::AdBannerUnitId()},
    };
    for (const auto& [name, value] : units) {
        if (AdNetworkBridge::IsAdUnitId(value)) continue;
        LogError("ads", "setting {} is not an ad unit id ({} lowercase hexadecimal digits): ads stay off",
                 name, AdNetworkBridge::kAdUnitIdLength);
        good = false;
    }
    // One bad setting turns off every placement: a malformed banner id also stops the videos. The
    // ids are stored only when all settings pass, and stay empty otherwise.
    if (!good) return false;
    s._interstitialAdUnitId = CoreConfig::AdInterstitialUnitId();
    s._rewardedAdUnitId = CoreConfig::AdRewardedUnitId();
    s._bannerAdUnitId = CoreConfig::AdBannerUnitId();
    return true;
}

// Every failed load starts its own timer, and CheckFailed serves both placements. If both fail
// within the delay, the first timer reloads both and the second finds the flags already cleared,
// unless a load has failed again meanwhile.
void RetryLater() {
    if (!TimerCall::Instance())
        LogWarning("ads", "the scene has no TimerCall: a failed advert load is not tried again");
    TimerCall::RunLater([] { AdNetworkBridge::CheckFailed(); }, AdNetworkBridge::kRetrySeconds);
}

}  // namespace

void AdsDebugOut(const std::string& line) {
    OutTo::Out(line);
    // The line is passed as an argument and not as the format, so braces in an SDK message are
    // printed as they are.
    LogDebug("ads", "{}", line);
}

// Tests the form only: the exact length, then each character against explicit ranges, which do not
// depend on the locale.
bool AdNetworkBridge::IsSdkKey(std::string_view key) {
    return key.size() == kSdkKeyLength && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
           });
}

// Uppercase hexadecimal digits are refused too.
bool AdNetworkBridge::IsAdUnitId(std::string_view id) {
    return id.size() == kAdUnitIdLength && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void AdNetworkBridge::Init(ADType adType, bool showBannerAuto) {
    AdNetworkBridgeState& s = State();
    if (s._initialized) return;
    s._adTypes = adType;
    // Set before the settings are read, so a second Init is ignored even when the first one found
    // bad settings.
    s._initialized = true;
    s._showBanneAuto = showBannerAuto;
    if (!ReadSettings(s)) return;
    s.networkStarted = true;
    AdMediation& sdk = Sdk();
    // Registered before Initialize, so that the start-up notice has a listener even if it comes
    // during that call. The SDK is given the address of the state itself.
    sdk.AddListener(&s);
    sdk.SetSdkKey(CoreConfig::AdSdkKey());
    sdk.Initialize();
}

// Loads one kind per call. All, Banner and None load nothing here, so callers name Rewarded and
// Interstitial separately.
void AdNetworkBridge::Cache(ADType adType) {
    const AdNetworkBridgeState& s = State();
    if (!s._initializedCore) return;
    if (adType == ADType::Rewarded) Sdk().LoadRewardedAd(s._rewardedAdUnitId);
    if (adType == ADType::Interstitial) Sdk().LoadInterstitial(s._interstitialAdUnitId);
}

bool AdNetworkBridge::HasInterstitial() {
    const AdNetworkBridgeState& s = State();
    return s._initializedCore && Sdk().IsInterstitialReady(s._interstitialAdUnitId);
}

// True means that the SDK was asked to show the advert. Whether it appeared is told later, by the
// displayed or the display-failed notice.
bool AdNetworkBridge::ShowInterstitial() {
    if (!HasInterstitial()) return false;
    Sdk().ShowInterstitial(State()._interstitialAdUnitId);
    return true;
}

bool AdNetworkBridge::HasRewardedVideo() {
    const AdNetworkBridgeState& s = State();
    return s._initializedCore && Sdk().IsRewardedAdReady(s._rewardedAdUnitId);
}

bool AdNetworkBridge::ShowRewardedVideo() {
    // Cleared even when no video is ready, so a reward left over from an earlier video cannot be
    // paid when the next one closes.
    State()._rewardedFinished = false;
    if (!HasRewardedVideo()) return false;
    Sdk().ShowRewardedAd(State()._rewardedAdUnitId);
    return true;
}

bool AdNetworkBridge::ShowBanner(bool top) {
    AdNetworkBridgeState& s = State();
    // While a banner exists further calls change nothing, so `top` counts only for the call that
    // creates it. To move the banner, call HideBanner first.
    if (!s._bannerCreated && s._initializedCore) {
        s._bannerCreated = true;
        Sdk().CreateBanner(s._bannerAdUnitId, top ? BannerPosition::TopCenter : BannerPosition::BottomCenter);
        Sdk().ShowBanner(s._bannerAdUnitId);
    }
    return true;
}

void AdNetworkBridge::HideBanner(bool /*top*/) {
    AdNetworkBridgeState& s = State();
    s._bannerCreated = false;
    // Without a started network the ad unit id is empty and the SDK is left alone.
    if (!s.networkStarted) return;
    Sdk().HideBanner(s._bannerAdUnitId);
    Sdk().DestroyBanner(s._bannerAdUnitId);
}

bool AdNetworkBridge::HasBanner() {
    return State()._bannerCreated;
}

// Each flag is cleared before its load is asked for. A load that fails at once sets the flag
// again, and clearing it afterwards would lose that retry.
void AdNetworkBridge::CheckFailed() {
    AdsDebugOut("CHECK FAILED LOAD");
    AdNetworkBridgeState& s = State();
    if (s._rewardedFailed) {
        s._rewardedFailed = false;
        Cache(ADType::Rewarded);
    }
    if (s._interstitialFailed) {
        s._interstitialFailed = false;
        Cache(ADType::Interstitial);
    }
}

void AdNetworkBridge::OnSdkInitializedEvent(const std::string& configuration) {
    AdsDebugOut("INIT AD SDK COMPLETED >> " + configuration);
    AdNetworkBridgeState& s = State();
    // Must come before the calls below: Cache and ShowBanner both do nothing while this is false.
    s._initializedCore = true;
    Sdk().SetHasUserConsent(true);
    if (Uses(s._adTypes, ADType::Rewarded)) Cache(ADType::Rewarded);
    if (Uses(s._adTypes, ADType::Interstitial)) Cache(ADType::Interstitial);
    if (s._showBanneAuto && Uses(s._adTypes, ADType::Banner)) ShowBanner(false);
}

void AdNetworkBridge::OnInterstitialLoadedEvent(const std::string& adUnitId) {
    AdsDebugOut("Interst Loaded " + adUnitId);
}

void AdNetworkBridge::OnInterstitialLoadFailedEvent(const std::string& adUnitId, int errorCode) {
    AdsDebugOut("Interst FAILED " + adUnitId + " >err: " + std::to_string(errorCode));
    // The timer alone reloads nothing; CheckFailed looks at this flag to know which placement to
    // load.
    State()._interstitialFailed = true;
    RetryLater();
}

// The impression is counted when the advert appears, not when it closes, and before the shown
// notice goes out. The next interstitial is asked for while this one is still on the screen.
void AdNetworkBridge::OnInterstitialDisplayedEvent(const std::string& adUnitId) {
    AdsDebugOut("Interst Show Success " + adUnitId);
    ADs::onInterstitialCompleted(adUnitId);
    ADs::onInterstitialShown();
    Cache(ADType::Interstitial);
}

// Nothing was shown, so no impression is counted and neither the shown nor the hidden notice is
// raised.
void AdNetworkBridge::OnInterstitialDisplayFailedEvent(const std::string& adUnitId, int errorCode) {
    AdsDebugOut("Interst fail Display! " + adUnitId + " >err: " + std::to_string(errorCode));
    Cache(ADType::Interstitial);
}

void AdNetworkBridge::OnInterstitialHiddenEvent(const std::string& adUnitId) {
    AdsDebugOut("Interst Dismissed !! [!]" + adUnitId);
    ADs::onInterstitialHidden();
    Cache(ADType::Interstitial);
}

void AdNetworkBridge::OnRewardedAdLoadedEvent(const std::string& /*adUnitId*/) {}

void AdNetworkBridge::OnRewardedAdLoadFailedEvent(const std::string& adUnitId, int errorCode) {
    AdsDebugOut("REW FAILED ! " + adUnitId + " >err: " + std::to_string(errorCode));
    State()._rewardedFailed = true;
    RetryLater();
}

// Unlike an interstitial, a rewarded video does not ask for its successor here; that happens when
// it closes.
void AdNetworkBridge::OnRewardedAdDisplayedEvent(const std::string& adUnitId) {
    AdsDebugOut("REW SHOWN " + adUnitId);
    ADs::onRewardedShown();
}

void AdNetworkBridge::OnRewardedAdDisplayFailedEvent(const std::string& adUnitId, int /*errorCode*/) {
    AdsDebugOut("FAILED TO DISPLAY " + adUnitId);
    Cache(ADType::Rewarded);
}

// The game's callback does not run yet. This notes the reward for OnRewardedAdHiddenEvent, while
// the facade counts the impression and may restart the interstitial interval.
void AdNetworkBridge::OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const AdReward& reward) {
    AdsDebugOut("REW " + adUnitId + " > " + reward.Text());
    State()._rewardedFinished = true;
    ADs::onRewardedCompleted(adUnitId);
}

void AdNetworkBridge::OnRewardedAdHiddenEvent(const std::string& adUnitId) {
    AdsDebugOut("REW Closed " + adUnitId);
    AdNetworkBridgeState& s = State();
    // A video closed before its reward arrived leaves the flag false: the callback is skipped, but
    // the hidden notice and the next load still follow.
    if (s._rewardedFinished) {
        // Cleared before the callback runs: a callback that asks for the next video starts it afresh.
        s._rewardedFinished = false;
        ADs::onRewardedClosed(adUnitId, 0);
    }
    // Raised after the callback, so the game gets its reward before it hears that the advert is
    // gone.
    ADs::onRewardedHidden();
    Cache(ADType::Rewarded);
}

// Each load notice of a banner counts as one impression.
void AdNetworkBridge::OnBannerAdLoadedEvent(const std::string& adUnitId) {
    ADs::onBannerLoaded(adUnitId);
}

// Only logged: no flag is set and no timer started, as CheckFailed handles just the two
// full-screen kinds.
void AdNetworkBridge::OnBannerAdLoadFailedEvent(const std::string& adUnitId, int errorCode) {
    AdsDebugOut("Banner FAILED " + adUnitId + " >err: " + std::to_string(errorCode));
}

// The network tells the state; the state hands each notice to the bridge's handler of that name.
void AdNetworkBridgeState::OnSdkInitialized(const std::string& c) {
    AdNetworkBridge::OnSdkInitializedEvent(c);
}
// These overrides pass nothing of `this` on: the static handlers look the state up again through
// World::Current().
void AdNetworkBridgeState::OnInterstitialLoaded(const std::string& id) {
    AdNetworkBridge::OnInterstitialLoadedEvent(id);
}
void AdNetworkBridgeState::OnInterstitialLoadFailed(const std::string& id, int code) {
    AdNetworkBridge::OnInterstitialLoadFailedEvent(id, code);
}
void AdNetworkBridgeState::OnInterstitialDisplayFailed(const std::string& id, int code) {
    AdNetworkBridge::OnInterstitialDisplayFailedEvent(id, code);
}
void AdNetworkBridgeState::OnInterstitialDisplayed(const std::string& id) {
    AdNetworkBridge::OnInterstitialDisplayedEvent(id);
}
void AdNetworkBridgeState::OnInterstitialHidden(const std::string& id) {
    AdNetworkBridge::OnInterstitialHiddenEvent(id);
}
void AdNetworkBridgeState::OnRewardedLoaded(const std::string& id) {
    AdNetworkBridge::OnRewardedAdLoadedEvent(id);
}
void AdNetworkBridgeState::OnRewardedLoadFailed(const std::string& id, int code) {
    AdNetworkBridge::OnRewardedAdLoadFailedEvent(id, code);
}
void AdNetworkBridgeState::OnRewardedDisplayFailed(const std::string& id, int code) {
    AdNetworkBridge::OnRewardedAdDisplayFailedEvent(id, code);
}
void AdNetworkBridgeState::OnRewardedDisplayed(const std::string& id) {
    AdNetworkBridge::OnRewardedAdDisplayedEvent(id);
}
// Has to arrive before OnRewardedHidden for the same video, because the close is the moment when
// the noted reward is paid.
void AdNetworkBridgeState::OnRewardedReceivedReward(const std::string& id, const AdReward& reward) {
    AdNetworkBridge::OnRewardedAdReceivedRewardEvent(id, reward);
}
void AdNetworkBridgeState::OnRewardedHidden(const std::string& id) {
    AdNetworkBridge::OnRewardedAdHiddenEvent(id);
}
void AdNetworkBridgeState::OnBannerLoaded(const std::string& id) {
    AdNetworkBridge::OnBannerAdLoadedEvent(id);
}
void AdNetworkBridgeState::OnBannerLoadFailed(const std::string& id, int code) {
    AdNetworkBridge::OnBannerAdLoadFailedEvent(id, code);
}

}  // namespace vb
