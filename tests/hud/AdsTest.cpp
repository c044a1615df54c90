// The ads facade's rules on the desktop ad network: interstitial frequency, the rewarded callback, the
// notices, and development mode.
#include <cmath>
#include <ostream>

#include "AdsFixture.h"
#include "game/Game.h"
#include "game/RemoteSettings.h"
#include "game/Stats.h"
#include "scenefile/SceneFile.h"
#include "services/CoreConfig.h"
#include "services/SoundsMan.h"

namespace vb::test {
namespace {

// Rounds the world's unscaled time down, so intervals are compared in whole seconds.
int NowSeconds() {
    return static_cast<int>(std::floor(World::Current().Time().unscaledTimeDouble()));
}

// Asks for two things: the last advert has gone and the next interstitial has loaded. With the
// second one met, a following refusal comes from the frequency rules and not from an empty slot.
bool NoAdvertOnScreen() {
    return !AdMediation::Instance().IsShowing() && ADs::HasInterstitial();
}

// The calls find the counter at 0, 1 and 2 and each adds one, so the third call shows the advert
// and leaves 3. The first two send no event.
TEST_F(AdsTest, AFreshInstallShowsItsFirstInterstitialOnTheThirdCall) {
    StartAds();
    EXPECT_FALSE(ADs::ShowInterstitialAuto());
    EXPECT_FALSE(ADs::ShowInterstitialAuto());
    EXPECT_TRUE(Events("SHOW_INTERSTITIAL").empty());
    EXPECT_TRUE(ADs::ShowInterstitialAuto());
    const auto sent = Events("SHOW_INTERSTITIAL");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(IntParam(sent[0], "has"), 1);
    EXPECT_EQ(Stats::Instance().adCounter(), 3);

    // The display is counted and covers the screen; its close uncovers it, and the next one loads.
    Run(0.2);
    // The single false is one notice for an advert that is not rewarded.
    EXPECT_EQ(shownNotices, std::vector<bool>{false});
    EXPECT_EQ(Stats::Instance().GetParamInt("ad_impr_interstitial", 0), 1);
    const auto impressions = Events("AdImpression");
    ASSERT_EQ(impressions.size(), 1u);
    EXPECT_EQ(FindEventParam(impressions[0], "ad_type")->AsText(), "interstitial");
    EXPECT_EQ(IntParam(impressions[0], "counter"), 1);
    const auto watched = FunnelEvents("video_ads_watch");
    ASSERT_EQ(watched.size(), 1u);
    EXPECT_EQ(watched[0]["params"]["ad_type"], "interstitial");
    EXPECT_TRUE(hiddenNotices.empty());
    // Waits for the notice itself, since the length of the interstitial is no part of this test.
    EXPECT_TRUE(RunUntil(10, [&] { return !hiddenNotices.empty(); }));
    EXPECT_EQ(hiddenNotices, std::vector<bool>{false});
    EXPECT_TRUE(RunUntil(5, NoAdvertOnScreen));
}

struct IntervalCase {
    std::string name;
    const char* remote;
    int day;     // days since the first start
    int wait;    // whole seconds from the first interstitial to the second call
    bool shown;  // the second call shows one
    friend void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }
};

// Each case combines remote settings, a day and a wait, then checks whether a second interstitial
// is let through.
class InterstitialInterval : public AdsTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(InterstitialInterval, HoldsBackTheNextInterstitialForTheIntervalOfTheDay) {
    const IntervalCase& c = GetParam();
    RemoteSettings::Instance().Apply(c.remote, "test");
    // The fixture has already fixed the first start, so moving the device clock by whole days sets
    // the day count: day 2 advances it by 172800 seconds.
    clock.Advance(c.day * 86400.0);
    ASSERT_EQ(Stats::Instance().DaysFromStart(), c.day);
    // Two is the counter value that the third call of a fresh install finds, so the next call
    // shows an advert at once.
    Stats::Instance().SetAdCounter(2);
    StartAds();
    ASSERT_TRUE(ADs::ShowInterstitialAuto());  // the first of the run is never held back
    // Taken right after the show call, so the time the advert spends on screen counts towards the
    // wait.
    const int first = NowSeconds();
    ASSERT_TRUE(RunUntil(10, NoAdvertOnScreen));
    // The limit is one second longer than the wait, which leaves room for the rounding down in
    // NowSeconds.
    ASSERT_TRUE(RunUntil(c.wait + 1, [&] { return NowSeconds() >= first + c.wait; }));

    EXPECT_EQ(ADs::ShowInterstitialAuto(), c.shown);
    // A call held back by the interval sends nothing.
    EXPECT_EQ(Events("SHOW_INTERSTITIAL").size(), c.shown ? 2u : 1u);
}

// The cases sit on both sides of each limit. With no settings, 20 seconds is too soon and 38 is
// enough. A day-one value of 60 holds back at 45 and lets through at exactly 60. On day two that
// key no longer counts, so 45 passes, while a fallback of 100 still holds back at 61, just past
// the day-one value.
INSTANTIATE_TEST_SUITE_P(
    Ads, InterstitialInterval,
    ::testing::Values(
        IntervalCase{"DefaultWithin", "{}", 0, 20, false}, IntervalCase{"DefaultPassed", "{}", 0, 38, true},
        IntervalCase{"DayOneOwnKeyWithin", R"({"ad_interstitial_interval_day1": 60})", 1, 45, false},
        IntervalCase{"DayOneOwnKeyPassed", R"({"ad_interstitial_interval_day1": 60})", 1, 60, true},
        IntervalCase{"DayTwoFallsBack", R"({"ad_interstitial_interval_day1": 60})", 2, 45, true},
        IntervalCase{"FallbackIsRemoteToo",
                     R"({"ad_interstitial_interval_day1": 60, "ad_interstitial_interval_day_x": 100})", 2, 61,
                     false},
        IntervalCase{"DayZeroKey", R"({"ad_interstitial_interval_day0": 10})", 0, 12, true}),
    AdCaseName{});

// The level is compared with the counter before the call adds to it. The sixth call finds 5,
// matches the setting, shows its advert inside the interval and leaves the counter at 6.
TEST_F(AdsTest, TheCounterAtShowAtLevelSkipsTheInterval) {
    RemoteSettings::Instance().Apply(R"({"ad_interstitial_show_at_level": 5})", "test");
    StartAds();
    // A braced list is evaluated from left to right, so the results stand in call order.
    const std::vector<bool> early = {ADs::ShowInterstitialAuto(), ADs::ShowInterstitialAuto(),
                                     ADs::ShowInterstitialAuto()};
    EXPECT_EQ(early, (std::vector<bool>{false, false, true}));
    ASSERT_TRUE(RunUntil(10, NoAdvertOnScreen));
    EXPECT_FALSE(ADs::ShowInterstitialAuto());  // counter 3 and 4: within the interval
    EXPECT_FALSE(ADs::ShowInterstitialAuto());
    EXPECT_TRUE(ADs::ShowInterstitialAuto());  // counter 5, still within the interval
    const auto sent = Events("SHOW_INTERSTITIAL");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(IntParam(sent[1], "has"), 1);
    EXPECT_EQ(Stats::Instance().adCounter(), 6);
}

// StartAds is not called, so no advert is loaded. A level of 0 matches the fresh counter, which
// lets the first automatic call past the frequency rule, and the missing advert is reported as
// "has" = 0.
TEST_F(AdsTest, WithoutAdvertsNothingIsShownAndTheAttemptIsReported) {
    RemoteSettings::Instance().Apply(R"({"ad_interstitial_show_at_level": 0})", "test");
    int granted = 0;
    EXPECT_FALSE(ADs::HasRewardedVideo());
    EXPECT_FALSE(ADs::ShowRewardedVideo([&](int) { ++granted; }));
    EXPECT_FALSE(ADs::ShowInterstitialAuto());
    EXPECT_FALSE(ADs::ShowInterstitialInterval(0));
    const auto sent = Events("SHOW_INTERSTITIAL");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(IntParam(sent[0], "has"), 0);
    EXPECT_EQ(IntParam(sent[1], "has"), 0);
    // Leaves time for a late grant to show up before the count is checked.
    Run(20);
    EXPECT_EQ(granted, 0);
}

TEST_F(AdsTest, AVideoWatchedToTheEndGrantsItsRewardOnceAfterItCloses) {
    StartAds();
    const std::string unit = CoreConfig::AdRewardedUnitId();
    std::vector<int> values;
    std::string consoleAtGrant;
    // No real run has 99 notices, so a callback that was never called fails the check for 0 below.
    size_t hiddenAtGrant = 99;
    // The callback copies the console and the notice count at the moment of the grant; read later,
    // they could not prove the order.
    ASSERT_TRUE(ADs::ShowRewardedVideo([&](int value) {
        values.push_back(value);
        consoleAtGrant = Console();
        hiddenAtGrant = hiddenNotices.size();
    }));
    Run(0.2);
    EXPECT_EQ(shownNotices, std::vector<bool>{true});
    EXPECT_EQ(ConsoleCount("REW SHOWN " + unit), 1);

    // Completion comes before the close. Stopping between the two shows that the reward is still
    // held while the impression is already counted.
    ASSERT_TRUE(RunUntil(30, [&] { return ConsoleCount("onRewardedCompleted") == 1; }));
    EXPECT_TRUE(values.empty()) << "the reward waits for the close";
    EXPECT_EQ(Stats::Instance().GetParamInt("ad_impr_rewarded", 0), 1);
    const auto impressions = Events("AdImpression");
    ASSERT_EQ(impressions.size(), 1u);
    EXPECT_EQ(FindEventParam(impressions[0], "ad_type")->AsText(), "rewarded");
    EXPECT_EQ(IntParam(impressions[0], "counter"), 1);

    ASSERT_TRUE(RunUntil(5, [&] { return !hiddenNotices.empty(); }));
    EXPECT_EQ(values, std::vector<int>{0});
    // Both close lines must be in the console, next to each other, by the time the callback runs.
    EXPECT_NE(consoleAtGrant.find("REW Closed " + unit + "\nonRewardedClosed\n"), std::string::npos);
    EXPECT_EQ(hiddenAtGrant, 0u) << "the reward is granted before the notice that the video closed";
    EXPECT_EQ(hiddenNotices, std::vector<bool>{true});
    // Long enough to reveal a second grant and to let the next video load.
    Run(40);
    EXPECT_EQ(values.size(), 1u);
    EXPECT_TRUE(ADs::HasRewardedVideo()) << "the next video loads after the close";
}

// The hidden notice still arrives after an early close, but the reward, the onRewardedClosed line
// and the impression count do not.
TEST_F(AdsTest, AVideoClosedEarlyGrantsNothing) {
    StartAds();
    int granted = 0;
    ASSERT_TRUE(ADs::ShowRewardedVideo([&](int) { ++granted; }));
    Run(3);
    Network().CloseEarly();
    ASSERT_TRUE(RunUntil(1, [&] { return !hiddenNotices.empty(); }));
    EXPECT_EQ(hiddenNotices, std::vector<bool>{true});
    Run(40);
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(ConsoleCount("onRewardedClosed"), 0);
    EXPECT_EQ(Stats::Instance().GetParamInt("ad_impr_rewarded", 0), 0);
    EXPECT_TRUE(ADs::HasRewardedVideo());
}

struct RewardIntervalCase {
    std::string name;
    const char* remote;
    bool interstitialShown;
    friend void PrintTo(const RewardIntervalCase& c, std::ostream* os) { *os << c.name; }
};

class RewardThenInterstitial : public AdsTest, public ::testing::WithParamInterface<RewardIntervalCase> {};

// No interstitial has been shown before the check, so a refusal can only come from the interval
// that the granted reward restarted.
TEST_P(RewardThenInterstitial, AGrantedRewardRestartsTheIntervalUnlessSwitchedOff) {
    RemoteSettings::Instance().Apply(GetParam().remote, "test");
    StartAds();
    int granted = 0;
    ASSERT_TRUE(ADs::ShowRewardedVideo([&](int) { ++granted; }));
    ASSERT_TRUE(RunUntil(30, [&] { return granted == 1; }));
    ASSERT_TRUE(RunUntil(2, NoAdvertOnScreen));
    // The argument is the interval in seconds. By default the reward was granted a moment ago and
    // 38 seconds have not passed; with the setting off, the advert shows at once.
    EXPECT_EQ(ADs::ShowInterstitialInterval(38), GetParam().interstitialShown);
    EXPECT_EQ(Events("SHOW_INTERSTITIAL").size(), GetParam().interstitialShown ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Ads, RewardThenInterstitial,
                         ::testing::Values(RewardIntervalCase{"Default", "{}", false},
                                           RewardIntervalCase{
                                               "SwitchedOff",
                                               R"({"ad_interstitial_rewarded_interval": false})", true}),
                         AdCaseName{});

// Calls the facade's notices directly, so no advert has to load or play.
TEST_F(AdsTest, TheGameIsQuietWhileAnAdvertCoversTheScreen) {
    ASSERT_TRUE(
        LoadSceneText(run.world(),
                      R"({ "objects": [ { "name": "game", "components": [ { "type": "Game" } ] } ] })",
                      "game.json")
            .ok);
    Run(0.1);
    ADs::onRewardedShown();
    EXPECT_TRUE(SoundsMan::IsMuted());
    ADs::onRewardedHidden();
    EXPECT_FALSE(SoundsMan::IsMuted()) << "restored from the stored setting";

    // Removes the listener and runs two frames, so the last notice reaches a facade whose game is
    // gone.
    run.world().Destroy(run.world().Find("game"));
    Run(0.1);
    ADs::onInterstitialShown();  // the game that went away no longer listens
    EXPECT_FALSE(SoundsMan::IsMuted());
}

TEST_F(AdsTest, DevelopmentModeNeedsNoNetwork) {
    ADs::SetDevelopmentMode(true);
    ADs::Init(ADType::All, true);
    EXPECT_TRUE(ADs::HasBanner());
    std::vector<int> values;
    EXPECT_TRUE(ADs::ShowRewardedVideo([&](int v) { values.push_back(v); }));
    // No frame has run since the call, so the callback was called inside ShowRewardedVideo itself.
    EXPECT_EQ(values, std::vector<int>{0}) << "granted at once";
    // The frequency rules run all the same.
    EXPECT_EQ((std::vector<bool>{ADs::ShowInterstitialAuto(), ADs::ShowInterstitialAuto(),
                                 ADs::ShowInterstitialAuto(), ADs::ShowInterstitialAuto()}),
              (std::vector<bool>{false, false, true, false}));

    // With no video ready the call is refused and its callback is not run, so the single value
    // from before stays alone.
    ADs::SetDevelopmentMode(true, /*videoReady=*/false);
    EXPECT_FALSE(ADs::HasRewardedVideo());
    EXPECT_FALSE(ADs::ShowRewardedVideo([&](int v) { values.push_back(v); }));
    EXPECT_EQ(values.size(), 1u);
    Run(5);
    // Five seconds of frames have passed and the world still holds no AdMediation service.
    EXPECT_EQ(run.world().FindService<AdMediation>(), nullptr);
}

}  // namespace
}  // namespace vb::test
