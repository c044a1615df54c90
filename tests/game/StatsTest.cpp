/*
 * Checks saved counters, timers, parameters and remote settings by comparing what Stats returns
 * with what PrefStore holds under the raw key. The StatsTest cases run on a fake clock that stands
 * at 10:00:00 on 2026-12-23 until a test moves it, so stored dates can be compared as plain text.
 * The remote tests need a real folder, since Fetch reads its settings from a file there, and they
 * see the outcome in Stats, in the console text and in the last analytics event. Stats and
 * PrefStore are reached through Instance(), so a test gets fresh state by building a new run or
 * World.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <optional>

#include "SaveFixture.h"
#include "game/RemoteSettings.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "services/AnalyticsSdks.h"
#include "services/OutTo.h"

namespace vb {
namespace {
using test::FakeClock;
using test::GameRun;
using test::TempFolder;

class StatsTest : public ::testing::Test {
protected:
    // Declared before run, which is given its address: members are destroyed in reverse order, so
    // the clock outlives the run.
    FakeClock clock;
    std::optional<GameRun> run{std::in_place, std::filesystem::path(), &clock};
    // Looked up on each call, not kept as a reference, because tests replace run midway and the
    // Stats of the earlier run does not carry over.
    Stats& stats() { return Stats::Instance(); }
};

// An edited save, or one from an old bug, may hold values the game cannot act on: they read as the
// nearest value it can, with one warning per key, and the next +1 of a counter does not overflow.
TEST_F(StatsTest, StoredValuesTheGameCannotHonourAreClamped) {
    struct Case {
        const char* key;
        int stored;
        // A std::function so that a row can name a getter directly; calling it with a Stats& runs
        // that getter on it.
        std::function<int(Stats&)> read;
        int expected;
    };
    constexpr int kIntMax = std::numeric_limits<int>::max();
    // The limits differ by key: crew values have a floor of 1, counters a floor of 0 and a ceiling
    // of kMaxCount, and coins may go up to the largest int. The last two rows are in range and
    // must come back unchanged.
    const Case cases[] = {
        {"curr_workers", 10000, &Stats::workers, Stats::kMaxCrewLevel},
        {"curr_speed", kIntMax, &Stats::speed, Stats::kMaxCrewLevel},
        {"curr_strength", -5, &Stats::strength, 1},
        {"curr_level", kIntMax, &Stats::level, Stats::kMaxCount},
        {"ad_counter", kIntMax, &Stats::adCounter, Stats::kMaxCount},
        {"rewarded_counter", -1, &Stats::RewardedCount, 0},
        {"num_coins", -300, &Stats::coins, 0},
        {"num_diamond", std::numeric_limits<int>::min(), &Stats::diamond, 0},
        {"num_coins", kIntMax, &Stats::coins, kIntMax},  // a full purse is still a purse
        {"curr_workers", 7, &Stats::workers, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        // A fresh run for each row keeps values and warnings of earlier rows out of it; num_coins
        // and curr_workers both occur twice.
        run.emplace(std::filesystem::path(), &clock);
        // Written straight to the store, past the setters of Stats, as an edited save would hold
        // it.
        PrefStore::Instance().SetInt(c.key, c.stored);
        LogCapture log;
        EXPECT_EQ(c.read(stats()), c.expected);
        // The second read must clamp again without a second warning: -5 for curr_strength reads as
        // 1 both times but is logged once.
        EXPECT_EQ(c.read(stats()), c.expected);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.stored == c.expected ? 0 : 1);
    }
    // The counters go on from the clamped value.
    run.emplace(std::filesystem::path(), &clock);
    PrefStore::Instance().SetInt("curr_level", kIntMax);
    // The setter stores what it is given and the clamp works on reading: level() gives kMaxCount,
    // kMaxCount + 1 goes into the store, and the next read gives kMaxCount again. Adding 1 to the
    // stored largest int itself would overflow.
    stats().SetLevel(stats().level() + 1);
    EXPECT_EQ(stats().level(), Stats::kMaxCount);
    EXPECT_EQ(PrefStore::Instance().GetInt("curr_level"), Stats::kMaxCount + 1);
}

TEST_F(StatsTest, FreshInstallReadsTheDefaults) {
    struct Case {
        const char* name;
        std::function<int(Stats&)> read;
        int expected;
    };
    const Case cases[] = {
        {"coins", &Stats::coins, 20},
        {"diamond", &Stats::diamond, 0},
        {"level", &Stats::level, 0},
        {"speed", &Stats::speed, 1},
        {"workers", &Stats::workers, 1},
        {"strength", &Stats::strength, 1},
        {"cars", &Stats::cars, 0},
        {"stage", &Stats::stage, 1},
        {"bestScores", &Stats::bestScores, 0},
        {"skin", &Stats::skin, 0},
        {"adCounter", &Stats::adCounter, 0},
        {"RewardedCount", &Stats::RewardedCount, 0},
        {"scores", &Stats::scores, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(stats()), c.expected) << c.name;
    EXPECT_FALSE(stats().muteSFX());
    EXPECT_FALSE(stats().muteVibro());
    EXPECT_FALSE(stats().bricksX2());
    EXPECT_FALSE(stats().IsRemoteSettingsUpdated());
    // The first-start day is there although the test set nothing. It is a date without a time,
    // which is what makes DaysFromStart count calendar days.
    EXPECT_EQ(PrefStore::Instance().GetString(Stats::kFirstStartKey), "2026-12-23");
}

TEST_F(StatsTest, PropertiesAreStoredUnderTheirKeysAndSavedAtOnce) {
    struct Case {
        const char* key;
        std::function<void(Stats&)> write;
        int stored;
    };
    // The values differ between the number rows, so a setter that wrote under a neighbour's key
    // would show up. The two mute flags are stored as the integer 1.
    const Case cases[] = {
        {"num_coins", [](Stats& s) { s.SetCoins(55); }, 55},
        {"num_diamond", [](Stats& s) { s.SetDiamond(3); }, 3},
        {"curr_level", [](Stats& s) { s.SetLevel(4); }, 4},
        {"curr_speed", [](Stats& s) { s.SetSpeed(5); }, 5},
        {"curr_workers", [](Stats& s) { s.SetWorkers(6); }, 6},
        {"curr_strength", [](Stats& s) { s.SetStrength(7); }, 7},
        {"curr_cars", [](Stats& s) { s.SetCars(8); }, 8},
        {"curr_stage", [](Stats& s) { s.SetStage(9); }, 9},
        {"best_scores", [](Stats& s) { s.SetBestScores(10); }, 10},
        {"skin", [](Stats& s) { s.SetSkin(11); }, 11},
        {"ad_counter", [](Stats& s) { s.SetAdCounter(12); }, 12},
        {"rewarded_counter", [](Stats& s) { s.SetRewardedCount(13); }, 13},
        {"sfx_mute", [](Stats& s) { s.SetMuteSFX(true); }, 1},
        {"vibro_mute", [](Stats& s) { s.SetMuteVibro(true); }, 1},
    };
    for (const Case& c : cases) {
        c.write(stats());
        // The default of -1 is not expected in any row, so a missing key cannot pass for a stored
        // value.
        EXPECT_EQ(PrefStore::Instance().GetInt(c.key, -1), c.stored) << c.key;
        // Nothing here calls Save, so the setter itself must have left no change pending.
        EXPECT_FALSE(PrefStore::Instance().HasUnsavedChanges()) << c.key;
    }
    EXPECT_TRUE(stats().muteSFX());
    // This flag has no row in the table: only the way through setter and getter is checked, not
    // its key.
    stats().SetBricksX2(true);
    EXPECT_TRUE(stats().bricksX2());
}

TEST_F(StatsTest, BestScoresOnlyRisesAndSpendCoinsNeedsTheBalance) {
    stats().SetBestScores(50);
    stats().SetBestScores(50);
    // A lower score is ignored, so 12 after 50 leaves 50.
    stats().SetBestScores(12);
    EXPECT_EQ(stats().bestScores(), 50);

    stats().SetCoins(30);
    // A price above the balance is refused whole: 31 from 30 takes nothing, while 30 from 30 is
    // allowed and leaves 0.
    EXPECT_FALSE(stats().SpendCoins(31));
    EXPECT_EQ(stats().coins(), 30);
    EXPECT_TRUE(stats().SpendCoins(30));
    EXPECT_EQ(stats().coins(), 0);
}

TEST_F(StatsTest, Timers) {
    // Never set.
    EXPECT_FALSE(stats().HasTimerExist("bonus"));
    EXPECT_FALSE(stats().HasTimer("bonus"));
    clock.Advance(0.4);
    // A timer that was never set reads as one that has just run out: above -1 and at most 0, not a
    // huge negative number.
    EXPECT_LE(stats().GetTimer("bonus"), 0);
    EXPECT_GT(stats().GetTimer("bonus"), -1);
    // Set for 0 s: exists, not running.
    stats().SetTimer("now", 0);
    // HasTimerExist asks whether a time is stored, HasTimer whether any of it is left, so a timer
    // of 0 s passes the first and fails the second.
    EXPECT_TRUE(stats().HasTimerExist("now"));
    EXPECT_FALSE(stats().HasTimer("now"));
    // Running, then run out 30 s ago.
    stats().SetTimer("x2", 60);
    // The store keeps the moment the timer ends, not its length. The clock is at 10:00:00.4, so 60
    // s more is 10:01:00.4, written without the fraction.
    EXPECT_EQ(PrefStore::Instance().GetString("timer_x2"), "2026-12-23T10:01:00");
    clock.Advance(20);
    // Whole seconds in the store cost up to a second, hence the tolerance of 1: here 60 - 20.4
    // leaves 39.6.
    EXPECT_NEAR(stats().GetTimer("x2"), 40, 1);
    EXPECT_TRUE(stats().HasTimer("x2"));
    clock.Advance(70);
    // Below zero the value tells how long ago the timer ended: 60 - 90.4 is -30.4. The entry stays
    // in the store after that.
    EXPECT_NEAR(stats().GetTimer("x2"), -30, 1);
    EXPECT_FALSE(stats().HasTimer("x2"));
    EXPECT_TRUE(stats().HasTimerExist("x2"));
}

TEST_F(StatsTest, UnreadableStoredTimeCountsAsMissingAndIsLogged) {
    PrefStore::Instance().SetString("timer_broken", "next tuesday");
    // A time without seconds does not count as readable either.
    PrefStore::Instance().SetString(Stats::kFocusLoseKey, "2026-12-23T10:00");
    LogCapture log;
    // The key alone decides this, so unreadable text still exists as a timer but never runs.
    EXPECT_TRUE(stats().HasTimerExist("broken"));
    EXPECT_FALSE(stats().HasTimer("broken"));
    // With no usable moment the loss of focus counts as just now, so a damaged value cannot pass
    // for a long absence.
    EXPECT_LT(stats().TimeFromFocusLose(), 1);
    EXPECT_TRUE(log.Contains("'timer_broken' is not a date-time"));
    EXPECT_TRUE(log.Contains("'lose_focus_' is not a date-time"));
}

TEST_F(StatsTest, DaysFromStartTurnsAtMidnight) {
    // Called before the clock moves, so that the 23rd is the stored first day.
    stats();  // first start at 10:00 on the 23rd
    clock.now = MakeDateTime(2026, 12, 23, 23, 59, 0);
    EXPECT_EQ(stats().DaysFromStart(), 0);
    clock.now = MakeDateTime(2026, 12, 24, 0, 1, 0);
    // Only 14 hours and a minute after the first start, yet a new day, because midnight has
    // passed.
    EXPECT_EQ(stats().DaysFromStart(), 1);
    clock.now = MakeDateTime(2027, 1, 2, 9, 0, 0);
    // Eight days to 31 December and two more into January make 10.
    EXPECT_EQ(stats().DaysFromStart(), 10);
}

TEST_F(StatsTest, FocusLoss) {
    // Before any loss is recorded the answer is under a second, not an error value.
    EXPECT_GE(stats().TimeFromFocusLose(), 0);
    EXPECT_LT(stats().TimeFromFocusLose(), 1);
    stats().LoseFocus();
    EXPECT_EQ(PrefStore::Instance().GetString("lose_focus_"), "2026-12-23T10:00:00");
    clock.Advance(90);
    // The loss fell on a whole second, so nothing was cut off in the store and the tolerance can
    // be much tighter than for the timers.
    EXPECT_NEAR(stats().TimeFromFocusLose(), 90, 1e-3);
}

TEST_F(StatsTest, Parameters) {
    // A missing parameter counts as 0, and the call returns the new sum: 0 + 3 is 3, then 3 + 2 is
    // 5.
    EXPECT_EQ(stats().ParamIncInt("visits", 3), 3);
    EXPECT_EQ(stats().ParamIncInt("visits", 2), 5);
    EXPECT_EQ(stats().GetParamInt("visits", 0), 5);

    stats().SetParam("ratio", 0.25f);
    stats().SetParam("name", "depot");
    EXPECT_FLOAT_EQ(stats().GetParamFloat("ratio", 0), 0.25f);
    EXPECT_EQ(stats().GetParamStr("name", ""), "depot");
    EXPECT_EQ(stats().GetParamStr("missing", "dflt"), "dflt");

    // A vector is stored as three floats, its name followed by x, y or z.
    stats().SetParam("truck_pos", Vec3(1, 2, 3));
    EXPECT_EQ(stats().GetParamVector3("truck_pos", 0), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(PrefStore::Instance().GetFloat("truck_posy"), 2);
    // With only the x part stored, the default fills in the other two: (4, -1, -1).
    PrefStore::Instance().SetFloat("partx", 4);
    EXPECT_EQ(stats().GetParamVector3("part", -1), Vec3(4, -1, -1));

    EXPECT_TRUE(stats().HasParam("name"));
    stats().KillParam("name");
    EXPECT_FALSE(stats().HasParam("name"));
    // KillParam must leave nothing pending, the float put straight into the store above included.
    EXPECT_FALSE(PrefStore::Instance().HasUnsavedChanges());
}

TEST_F(StatsTest, TemporaryVariablesLiveForOneRun) {
    stats().SetTempVar("n", 3);
    stats().SetTempVar("f", 1.5f);
    stats().SetTempVar("s", "text");
    // Wrapped in std::any by hand, since a Vec3 has no kind of its own among the temporary values.
    stats().SetTempVar("obj", std::any(Vec3(1, 2, 3)));
    EXPECT_EQ(stats().GetTempVarInt("n", 0), 3);
    EXPECT_FLOAT_EQ(stats().GetTempVarFloat("f", 0), 1.5f);
    ASSERT_TRUE(stats().GetTempVar("s"));
    EXPECT_EQ(std::get<std::string>(*stats().GetTempVar("s")), "text");
    EXPECT_EQ(std::any_cast<Vec3>(std::get<std::any>(*stats().GetTempVar("obj"))), Vec3(1, 2, 3));
    EXPECT_EQ(stats().GetTempVar("none"), nullptr);
    {
        LogCapture log;
        // Kinds are not converted: 1.5 read as an int gives the caller's default and logs an
        // error, as does text read as a float.
        EXPECT_EQ(stats().GetTempVarInt("f", -7), -7);
        EXPECT_EQ(stats().GetTempVarFloat("s", -2), -2);
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
    }
    // Temporary values live in Stats and not in the store, so they end with the run.
    run.reset();
    run.emplace(std::filesystem::path(), &clock);
    EXPECT_FALSE(stats().HasTempVar("n"));
}

// The remote settings of a save folder, and what a download completion does.
class StatsRemoteTest : public ::testing::Test {
protected:
    // The console object and Stats are both in place before a test calls Fetch, whose outcome is
    // then read from them.
    void SetUp() override {
        run.emplace(dir.Path(), &clock);
        SceneObject& console = run->world().CreateObject("console");
        LogCapture quiet;  // the console complains about its missing widgets
        m_console = &console.AddComponent<OutTo>();
        Stats::Instance();
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before Fetch reads it.
    void WriteSettings(const std::string& text) { std::ofstream(dir / RemoteSettings::kFileName) << text; }
    // Needs at least one event, so call it after a Fetch.
    const AnalyticsSdks::EngineEvent& LastEvent() { return AnalyticsSdks::Instance().EngineEvents().back(); }

    // Declared before run so that the folder is removed only after the run that uses it has ended.
    TempFolder dir;
    FakeClock clock;
    std::optional<GameRun> run;
    // Owned by the world inside run and valid only as long as that run.
    OutTo* m_console = nullptr;
};

TEST_F(StatsRemoteTest, DownloadedValuesAreReadWithTheirKinds) {
    WriteSettings(
        R"({"x2_btn_level": 12, "rate": 0.5, "flag": true, "url_instargam": "https://social.example/v",
                     "nested": {"a": 1}, "big": 99999999999})");
    RemoteSettings::Instance().Fetch();
    Stats& s = Stats::Instance();
    EXPECT_EQ(s.GetRemoteInt("x2_btn_level", 24), 12);
    EXPECT_FLOAT_EQ(s.GetRemoteFloat("rate", 1), 0.5f);
    // A whole number may be read as a float, but not the other way round: below, 0.5 asked for as
    // an int gives the default 24.
    EXPECT_FLOAT_EQ(s.GetRemoteFloat("x2_btn_level", 1), 12);
    EXPECT_TRUE(s.GetRemoteBool("flag", false));
    EXPECT_EQ(s.GetRemoteStr("url_instargam", ""), "https://social.example/v");
    LogCapture log;
    EXPECT_EQ(s.GetRemoteInt("rate", 24), 24);
    // 99999999999 is above the largest 32-bit int, 2147483647, so the default is returned and not
    // a cut-off number.
    EXPECT_EQ(s.GetRemoteInt("big", 24), 24);
    EXPECT_EQ(s.GetRemoteInt("nested", 24), 24);
    EXPECT_EQ(s.GetRemoteStr("missing", "dflt"), "dflt");
    EXPECT_TRUE(s.IsRemoteSettingsUpdated());

    // No frame runs after Fetch, so the completion must have been handled by the time it returns.
    EXPECT_EQ(m_console->GetStr(0).find("RemoteSettings COMPLETED ++ !! resp 200 Updt True fromServTrue") !=
                  std::string::npos,
              true)
        << m_console->GetStr(0);
    const auto& e = LastEvent();
    EXPECT_EQ(e.name, "REMOTE_SETTINGS_UPDATED");
    // The day is 0 because the clock still stands on the day of the first start.
    EXPECT_EQ(
        e.params,
        (EventParams{{"from_server", true}, {"settings_changed", true}, {"response", 200}, {"day", 0}}));
}

TEST_F(StatsRemoteTest, AFailedDownloadIsReportedButDoesNotCountAsUpdated) {
    struct Case {
        std::optional<std::string> text;  // none: no file
        int response;
    };
    // No file gives 404; a file that cannot be used gives 422: an object cut short, an array in
    // place of an object, bytes that are not UTF-8, brackets nested 200000 deep, and a file one
    // byte over the size limit.
    const Case cases[] = {{std::nullopt, 404},
                          {"{\"a\": 1", 422},
                          {"[1, 2]", 422},
                          {"\xff\xfe", 422},
                          {std::string(200000, '['), 422},
                          {std::string(RemoteSettings::kMaxFileBytes + 1, ' '), 422}};
    for (const Case& c : cases) {
        // Takes away the file of the row before, so that the row without text really has none.
        std::filesystem::remove(dir / RemoteSettings::kFileName);
        if (c.text) WriteSettings(*c.text);
        RemoteSettings::Instance().Fetch();
        EXPECT_FALSE(Stats::Instance().IsRemoteSettingsUpdated());
        // The first broken text does hold "a": 1, so getting 5 shows that nothing is taken from a
        // file that fails to parse.
        EXPECT_EQ(Stats::Instance().GetRemoteInt("a", 5), 5);
        const auto& e = LastEvent();
        EXPECT_EQ(e.name, "REMOTE_SETTINGS_UPDATED");
        EXPECT_EQ(*FindEventParam(e.params, "response"), EventValue(c.response));
        EXPECT_EQ(*FindEventParam(e.params, "from_server"), EventValue(false));
        EXPECT_NE(
            m_console->GetStr(0).find("resp " + std::to_string(c.response) + " Updt False fromServFalse"),
            std::string::npos);
    }
}

TEST_F(StatsRemoteTest, TheShippedTuningAnswersWhereADownloadIsSilent) {
    // As shipped: interstitials wait for twenty collected rewards and come at least three minutes apart
    // on every day, so none interrupts the first ten minutes of play. The interval is counted in whole
    // seconds of the clock, so 180 could let two come 179.x s apart: the shipped value is 181.
    Stats& s = Stats::Instance();
    // The default passed in differs from the shipped value, so 20 can only come from the shipped
    // tuning.
    EXPECT_EQ(s.GetRemoteInt("ad_interstitial_start_at", 2), 20);
    for (const char* key :
         {"ad_interstitial_interval_day0", "ad_interstitial_interval_day1", "ad_interstitial_interval_day_x"})
        EXPECT_GE(s.GetRemoteInt(key, 0), 181) << key;
    EXPECT_EQ(s.GetRemoteInt("ad_interstitial_interval_day2", -1), -1);  // falls back to day_x

    WriteSettings(R"({"ad_interstitial_start_at": 3})");
    RemoteSettings::Instance().Fetch();
    // The order is download, shipped tuning, caller's default: 3 wins over 20 and 2. The interval
    // is not in the download, so the shipped 181 wins over 38.
    EXPECT_EQ(s.GetRemoteInt("ad_interstitial_start_at", 2), 3);
    EXPECT_EQ(s.GetRemoteInt("ad_interstitial_interval_day_x", 38), 181);
    std::filesystem::remove(dir / RemoteSettings::kFileName);
    RemoteSettings::Instance().Fetch();  // a failed download keeps the last good one
    EXPECT_EQ(s.GetRemoteInt("ad_interstitial_start_at", 2), 3);
}

TEST(FreshWorldTest, EveryGameStartsWithFreshSingletons) {
    {
        // The block ends this World before the next one is made; its Stats goes with it.
        World world;
        Stats::Instance().SetTempVar("seen", 1);
        Stats::Instance().SetCoins(99);
        EXPECT_EQ(&Stats::Instance(), &Stats::Instance());
    }
    World world;
    EXPECT_FALSE(Stats::Instance().HasTempVar("seen"));
    // No save folder was opened, so the 99 coins are lost and the starting 20 are back.
    EXPECT_EQ(Stats::Instance().coins(), 20);
}

}  // namespace
}  // namespace vb
