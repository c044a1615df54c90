#pragma once
// The ad mediation network: interstitials, rewarded videos and banners by ad unit, reached through the
// operations a mediation SDK publishes (key, initialisation, consent, load, readiness, show, banners) and
// its notices (AdListener).
//
// This is the desktop ad network: nothing is fetched or drawn, adverts "load" and "play" on the world's
// real-time clock. Its timings and failures are settings, and tests script it (fail the next loads or
// displays, close the advert on screen early). Notices are queued and delivered from the frame loop on
// the main thread, in the order a real network gives them: displayed, reward, hidden.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "scene/World.h"
#include "sdk/AdListener.h"

namespace vb {

enum class AdFormat { Interstitial = 0, Rewarded = 1, Banner = 2 };
enum class BannerPosition { TopCenter, BottomCenter };

struct AdNetworkSettings {
    double initSeconds = 0.5;            // from Initialize to the initialised notice
    double loadSeconds = 1.5;            // from a load request to its loaded (or failed) notice
    double interstitialSeconds = 5.0;    // an interstitial stays on screen this long
    double rewardedSeconds = 15.0;       // a rewarded video plays this long before it grants its reward
    double closeSeconds = 0.5;           // from the reward to the player closing the video
    double bannerRefreshSeconds = 30.0;  // a visible banner loads a new advert this often; 0: never
    double loadFailChance = 0.0;         // 0..1: the share of loads that find no advert
    AdReward reward;
};

class AdMediation : public WorldService, public WorldSystem {
public:
    // Error codes of the notices.
    static constexpr int kErrorNoFill = 204;           // no advert to load
    static constexpr int kErrorNotInitialized = -5;    // a load before the network is initialised
    static constexpr int kErrorAdOnScreen = -23;       // a show while another advert is on screen
    static constexpr int kErrorNotReady = -24;         // a show without a loaded advert
    static constexpr int kErrorDisplayFailed = -4205;  // the advert failed to play

    // The network of the running game.
    static AdMediation& Instance();

    AdMediation();
    ~AdMediation() override;
    AdMediation(const AdMediation&) = delete;
    AdMediation& operator=(const AdMediation&) = delete;

    // The SDK's operations. The key is kept for the network and never written anywhere.
    void SetSdkKey(std::string key);
    void Initialize();  // needs a key; the initialised notice follows after initSeconds
    bool IsInitialized() const { return m_initialized; }
    void SetHasUserConsent(bool consent) { m_consent = consent; }
    bool HasUserConsent() const { return m_consent; }

    // Listeners are not owned; one may remove itself (or another) while it is being told.
    void AddListener(AdListener* listener);
    void RemoveListener(AdListener* listener);

    // Loading an ad unit that is loading or loaded already does nothing. A loaded advert is not ready
    // while another advert is on screen.
    void LoadInterstitial(const std::string& adUnitId) { Load(AdFormat::Interstitial, adUnitId); }
    void LoadRewardedAd(const std::string& adUnitId) { Load(AdFormat::Rewarded, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const {
        return IsReady(AdFormat::Interstitial, adUnitId);
    }
    bool IsRewardedAdReady(const std::string& adUnitId) const {
        return IsReady(AdFormat::Rewarded, adUnitId);
    }
    void ShowInterstitial(const std::string& adUnitId) { Show(AdFormat::Interstitial, adUnitId); }
    void ShowRewardedAd(const std::string& adUnitId) { Show(AdFormat::Rewarded, adUnitId); }

    // A created banner loads at once and, while visible, again every refresh; each load is a notice.
    void CreateBanner(const std::string& adUnitId, BannerPosition position);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);
    void DestroyBanner(const std::string& adUnitId);

    // The desktop network's own controls.
    AdNetworkSettings& Settings() { return m_settings; }
    // The next `count` load requests of that format fail with `errorCode`.
    void FailNextLoads(AdFormat format, int count, int errorCode = kErrorNoFill);
    // The next show of that format fails to display.
    void FailNextDisplay(AdFormat format, int errorCode = kErrorDisplayFailed);
    // The advert on screen closes now (the player skipped it): a rewarded video grants nothing more.
    void CloseEarly();
    bool IsShowing() const { return m_onScreen.has_value(); }
    // Seconds until the advert on screen has played (a rewarded video grants its reward then); nothing
    // when no advert is on screen.
    std::optional<double> SecondsToPlay() const;
    std::optional<AdFormat> ShowingFormat() const;
    // Loads actually started (requests for a unit already loading or loaded do not count).
    int LoadsStarted(AdFormat format) const { return m_loadsStarted[Index(format)]; }
    bool HasBanner(const std::string& adUnitId) const { return m_banners.count(adUnitId) != 0; }
    bool IsBannerVisible(const std::string& adUnitId) const;
    std::optional<BannerPosition> BannerPositionOf(const std::string& adUnitId) const;

    // Delivers the notices that are due (the frame step, after the components' Update).
    void OnUpdate() override;

private:
    enum class SlotState { Empty, Loading, Ready };
    struct OnScreen {
        AdFormat format;
        std::string adUnitId;
        std::vector<uint64_t> pending;  // its reward and close, cancelled by CloseEarly
    };
    struct Banner {
        BannerPosition position = BannerPosition::BottomCenter;
        bool visible = false;
        uint64_t pending = 0;  // its next load
    };
    struct Pending {
        uint64_t id;
        double at;
        std::function<void()> fn;
    };
    struct ScriptedFailure {
        int count = 0;
        int errorCode = kErrorNoFill;
    };

    static size_t Index(AdFormat f) { return static_cast<size_t>(f); }
    double Now() const;
    uint64_t Schedule(double delay, std::function<void()> fn);
    void Cancel(uint64_t id);
    template <typename F>
    void Notify(F&& tell);

    void Load(AdFormat format, const std::string& adUnitId);
    std::optional<int> NextLoadFailure(AdFormat format);
    bool IsReady(AdFormat format, const std::string& adUnitId) const;
    void Show(AdFormat format, const std::string& adUnitId);
    void FinishShow();
    void LoadBanner(const std::string& adUnitId, double delay);
    void ScheduleRefresh(const std::string& adUnitId);

    World& m_world;
    AdNetworkSettings m_settings;
    std::string m_key;
    bool m_initializing = false;
    bool m_initialized = false;
    bool m_consent = false;
    std::vector<AdListener*> m_listeners;
    int m_notifyDepth = 0;
    std::array<std::map<std::string, SlotState>, 2> m_slots;  // interstitials, rewarded videos
    std::map<std::string, Banner> m_banners;
    std::optional<OnScreen> m_onScreen;
    std::vector<Pending> m_pending;
    uint64_t m_nextId = 1;
    std::array<ScriptedFailure, 3> m_failLoads{};
    std::array<std::optional<int>, 3> m_failDisplay{};
    std::array<int, 3> m_loadsStarted{};
    std::minstd_rand m_rng{1};  // its own source: the game's random sequence stays as it was
};

}  // namespace vb
