// The bridge to the ad network: start-up from the settings, load retries, display failures, the banner.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <ostream>

#include "AdsFixture.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "services/AdNetworkBridge.h"
#include "services/CoreConfig.h"

namespace vb::test {
namespace {

// One ad format's part in the retry test. Cases are built before a fixture exists, so ready and
// unit are functions called in the test body, once the game and its settings are there.
struct RetryCase {
    std::string name;
    AdFormat format;
    std::string failedLine;  // before the ad unit
    std::function<bool()> ready;
    std::function<std::string()> unit;
    friend void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }
};

class LoadRetry : public AdsTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(LoadRetry, AFailedLoadIsTriedAgainTwoSecondsLater) {
    const RetryCase& c = GetParam();
    const std::string failed = c.failedLine + c.unit() + " >err: 204";
    // Set before Init, which starts the loads, so it is the first one that fails.
    Network().FailNextLoads(c.format, 1);
    ADs::Init(ADType::All, false);
    ASSERT_TRUE(RunUntil(5, [&] { return ConsoleCount(failed) == 1; })) << Console();
    EXPECT_FALSE(c.ready());
    EXPECT_EQ(Network().LoadsStarted(c.format), 1);
    // About 1.9 s after the failure is too early for a retry, and 0.2 s more passes the two
    // seconds, so the delay is pinned from both sides.
    Run(1.9);
    EXPECT_EQ(ConsoleCount("CHECK FAILED LOAD"), 0);
    Run(0.2);
    EXPECT_EQ(ConsoleCount("CHECK FAILED LOAD"), 1);
    EXPECT_EQ(Network().LoadsStarted(c.format), 2);
    EXPECT_TRUE(RunUntil(2, c.ready));
}

INSTANTIATE_TEST_SUITE_P(Ads, LoadRetry,
                         ::testing::Values(RetryCase{"Rewarded", AdFormat::Rewarded, "REW FAILED ! ",
                                                     ADs::HasRewardedVideo, CoreConfig::AdRewardedUnitId},
                                           RetryCase{"Interstitial", AdFormat::Interstitial,
                                                     "Interst FAILED ", ADs::HasInterstitial,
                                                     CoreConfig::AdInterstitialUnitId}),
                         AdCaseName{});

// Three failures and the load that succeeds make four started loads and three retry lines.
TEST_F(AdsTest, LoadsKeepFailingAndKeepBeingRetried) {
    Network().FailNextLoads(AdFormat::Rewarded, 3);
    ADs::Init(ADType::Rewarded, false);
    ASSERT_TRUE(RunUntil(30, ADs::HasRewardedVideo));
    EXPECT_EQ(Network().LoadsStarted(AdFormat::Rewarded), 4);
    EXPECT_EQ(ConsoleCount("CHECK FAILED LOAD"), 3);
    EXPECT_EQ(Network().LoadsStarted(AdFormat::Interstitial), 0) << "only the kinds asked for load";
}

TEST_F(AdsTest, AVideoThatFailsToPlayGrantsNothingAndTheNextOneLoads) {
    StartAds();
    Network().FailNextDisplay(AdFormat::Rewarded);
    int granted = 0;
    // True comes back although the display fails, so it is no promise of a reward.
    EXPECT_TRUE(ADs::ShowRewardedVideo([&](int) { ++granted; }));
    Run(0.2);
    EXPECT_EQ(ConsoleCount("FAILED TO DISPLAY " + CoreConfig::AdRewardedUnitId()), 1);
    EXPECT_TRUE(shownNotices.empty());
    EXPECT_TRUE(RunUntil(5, ADs::HasRewardedVideo));
    Run(30);
    EXPECT_EQ(granted, 0);
}

TEST_F(AdsTest, EveryBannerLoadCountsAsAnImpression) {
    Network().Settings().bannerRefreshSeconds = 30;
    StartAds(ADType::All, true);
    const std::string unit = CoreConfig::AdBannerUnitId();
    EXPECT_TRUE(ADs::HasBanner());
    EXPECT_TRUE(Network().IsBannerVisible(unit));
    EXPECT_EQ(Network().BannerPositionOf(unit), BannerPosition::BottomCenter);
    // Gathers the counter of each banner impression, so the size gives how many there were and the
    // values how they were numbered.
    const auto bannerImpressions = [&] {
        std::vector<int> counters;
        for (const EventParams& e : Events("AdImpression"))
            if (FindEventParam(e, "ad_type")->AsText() == "banner")
                counters.push_back(IntParam(e, "counter"));
        return counters;
    };
    // This wait covers the opening load, the next one the refresh 30 s on, with 5 s to spare.
    ASSERT_TRUE(RunUntil(5, [&] { return bannerImpressions().size() == 1; }));
    ASSERT_TRUE(RunUntil(35, [&] { return bannerImpressions().size() == 2; }));  // the refresh
    EXPECT_EQ(bannerImpressions(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Stats::Instance().GetParamInt("ad_impr_banner", 0), 2);
    EXPECT_EQ(FunnelEvents("video_ads_watch").size(), 2u);
    EXPECT_EQ(ConsoleCount("onBannerLoaded"), 2);

    ADs::HideBanner(false);
    EXPECT_FALSE(ADs::HasBanner());
    EXPECT_FALSE(Network().HasBanner(unit));
    // More than two refresh periods of 30 s, so a banner still loading after HideBanner would add
    // to the count.
    Run(70);
    EXPECT_EQ(bannerImpressions().size(), 2u);
}

TEST_F(AdsTest, AFailedBannerLoadIsOnlyReported) {
    Network().FailNextLoads(AdFormat::Banner, 1);
    StartAds(ADType::All, true);
    EXPECT_TRUE(RunUntil(5, [&] {
        return ConsoleCount("Banner FAILED " + CoreConfig::AdBannerUnitId() + " >err: 204") == 1;
    }));
    // A failed load is no impression: no event is sent and the stored count reads 0, which is also
    // the default passed in.
    EXPECT_TRUE(Events("AdImpression").empty());
    EXPECT_EQ(Stats::Instance().GetParamInt("ad_impr_banner", 0), 0);
}

// The log sees every level while it lives (the key must not show up even in debug lines).
class VerboseLog {
public:
    VerboseLog() { Log::SetThreshold(LogLevel::Debug); }
    // Sets Info outright, not the level found at the start, so it suits tests that began at Info.
    ~VerboseLog() { Log::SetThreshold(LogLevel::Info); }
    // A copy's destructor would raise the threshold while the first object still lives.
    VerboseLog(const VerboseLog&) = delete;
    VerboseLog& operator=(const VerboseLog&) = delete;
};

// Searches inside each line, so an empty text would match any line; callers first make sure there
// is something to look for.
bool Mentions(const LogCapture& log, const std::string& text) {
    return std::any_of(log.Lines().begin(), log.Lines().end(),
                       [&](const LogCapture::Entry& e) { return e.text.find(text) != std::string::npos; });
}

TEST_F(AdsTest, TheShippedSettingsStartTheNetworkAndTheKeyIsNeverLogged) {
    // With a malformed key the network would stay off, and the key's absence from the log would
    // prove little.
    ASSERT_TRUE(AdNetworkBridge::IsSdkKey(CoreConfig::AdSdkKey()));
    VerboseLog verbose;
    LogCapture log;
    StartAds(ADType::All, true);
    EXPECT_NE(Console().find("INIT AD SDK COMPLETED >> "), std::string::npos);
    EXPECT_TRUE(Network().HasUserConsent());
    EXPECT_FALSE(Mentions(log, CoreConfig::AdSdkKey()));
    EXPECT_EQ(Console().find(CoreConfig::AdSdkKey()), std::string::npos);
}

struct BadSettingCase {
    std::string name;
    const char* setting;
    std::string value;
    const char* expected;
    friend void PrintTo(const BadSettingCase& c, std::ostream* os) { *os << c.name; }
};

class BadSetting : public AdsTest, public ::testing::WithParamInterface<BadSettingCase> {};

TEST_P(BadSetting, KeepsTheAdsOffWithALineNamingTheSetting) {
    const BadSettingCase& c = GetParam();
    VerboseLog verbose;
    LogCapture log;
    // Replaced before Init, which has to find the bad value when it decides whether to start.
    run.world().Service<CoreConfig>().Apply(nlohmann::json{{c.setting, c.value}}.dump(), "test settings");
    ADs::Init(ADType::All, true);
    Run(10);
    EXPECT_TRUE(log.Contains(c.expected));
    EXPECT_TRUE(log.Contains("ads stay off"));
    if (!c.value.empty()) {
        EXPECT_FALSE(Mentions(log, c.value)) << "a bad value is not repeated in the log";
    }
    // With a bad unit id the key is a different text from the value, so it gets its own search.
    if (!CoreConfig::AdSdkKey().empty()) {
        EXPECT_FALSE(Mentions(log, CoreConfig::AdSdkKey()));
    }
    EXPECT_FALSE(ADs::HasRewardedVideo());
    EXPECT_FALSE(ADs::HasInterstitial());
    EXPECT_FALSE(ADs::HasBanner());
    int granted = 0;
    EXPECT_FALSE(ADs::ShowRewardedVideo([&](int) { ++granted; }));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(ADs::ShowInterstitialAuto());
    ADs::HideBanner(false);
    // Goes further than missing ads: there is no mediation service at all.
    EXPECT_EQ(run.world().FindService<AdMediation>(), nullptr) << "the network is never started";
    EXPECT_EQ(granted, 0);
}

// 86 characters. Three cases vary it one way at a time: substr(1) leaves 85, an added k makes 87,
// and substr(1) with a plus is 86 again, so only the character is wrong.
const std::string kGoodKey(86, 'k');

// The unit ids also break one rule each: capitals in 16 characters, 15 characters instead of 16,
// and a g, which is no hex digit.
INSTANTIATE_TEST_SUITE_P(
    Ads, BadSetting,
    ::testing::Values(
        BadSettingCase{"EmptyKey", "AdSdkKey", "", "setting AdSdkKey is not an SDK key"},
        BadSettingCase{"ShortKey", "AdSdkKey", kGoodKey.substr(1), "setting AdSdkKey is not an SDK key"},
        BadSettingCase{"LongKey", "AdSdkKey", kGoodKey + "k", "setting AdSdkKey is not an SDK key"},
        BadSettingCase{"KeyWithAPlus", "AdSdkKey", kGoodKey.substr(1) + "+",
                       "setting AdSdkKey is not an SDK key"},
        BadSettingCase{"UpperCaseUnit", "AdInterstitialUnitId", "D1E5C7A0B2F40001",
                       "setting AdInterstitialUnitId is not an ad unit id"},
        BadSettingCase{"ShortUnit", "AdRewardedUnitId", "d1e5c7a0b2f4000",
                       "setting AdRewardedUnitId is not an ad unit id"},
        BadSettingCase{"NotHexUnit", "AdBannerUnitId", "d1e5c7a0b2f4000g",
                       "setting AdBannerUnitId is not an ad unit id"}),
    AdCaseName{});

}  // namespace
}  // namespace vb::test
