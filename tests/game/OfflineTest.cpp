// Offline progress: the bricks the crew would have laid while the player was away, granted when the game
// starts again or the app regains focus, measured with the clock guard's trusted time.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "SaveFixture.h"
#include "game/Bank.h"
#include "game/GameKeys.h"
#include "game/Stats.h"
#include "game/TimeAntiCheat.h"
#include "gfx/AppLifecycle.h"
#include "prefs/PrefStore.h"
#include "ui/Text.h"
#include "ui/wndMessage.h"

namespace vb::test {
namespace {

struct OfflineCase {
    const char* name;
    bool afterFocusLoss;  // the focus-loss variant; else the start-up one
    double awaySeconds;
    int speed, workers, strength;
    int bricks;
};

class OfflineBricks : public FlowTest, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(OfflineBricks, FollowTheCrewsPaceAfterTheThreshold) {
    const OfflineCase& c = GetParam();
    FakeClock clock;
    TimeAntiCheat::Instance().SetDeviceClock(clock.Fn());
    Stats& stats = Stats::Instance();
    stats.SetSpeed(c.speed);
    stats.SetWorkers(c.workers);
    stats.SetStrength(c.strength);
    Load(ThreeBuildings());
    stats.LoseFocus();
    clock.Advance(c.awaySeconds);
    EXPECT_EQ(Flow().CalcBrickOffline(c.afterFocusLoss), c.bricks);
}

// The crew's pace is (speed + 3) / 10 x workers x strength; a share of it counts past a threshold.
INSTANTIATE_TEST_SUITE_P(
    Cases, OfflineBricks,
    ::testing::Values(OfflineCase{"focusBelowThreshold", true, 4.9, 1, 1, 1, 0},
                      OfflineCase{"focusAtThreshold", true, 5, 1, 1, 1, 0},
                      OfflineCase{"focus", true, 105, 1, 1, 1, 12},  // 100 x 0.3 x 0.4
                      OfflineCase{"startBelowThreshold", false, 19, 1, 1, 1, 0},
                      OfflineCase{"start", false, 120, 1, 1, 1, 4},             // 100 x 0.1 x 0.4
                      OfflineCase{"startStrongCrew", false, 120, 7, 3, 2, 60},  // 100 x 0.1 x 6
                      OfflineCase{"eightHoursAtMost", false, 10 * 3600.0, 1, 1, 1, 1151}),
    CaseName());

class Offline : public FlowTest {
protected:
    // A first run that leaves the app at the fake clock's time, then a start-up `away` seconds later.
    void PlayLeaveAndReturn(double away, int total, double clockJump = 0) {
        FlowSceneSpec spec = ThreeBuildings();
        spec.buildings[0].total = total;
        Open();
        Load(spec);
        Run(0.5f);
        AppLifecycleHub::Get().NotifyQuit();
        NewWorld();
        clock.Advance(away + clockJump);
        Open();
        coinsBefore = Stats::Instance().coins();
        Load(spec);
    }
    void Open() {
        PrefStore::Instance().Open(save.Path());
        TimeAntiCheat::Instance().SetDeviceClock(clock.Fn());
    }
    // The three buildings, the first with room for hours of bricks.
    static FlowSceneSpec RoomyCity() {
        FlowSceneSpec spec = ThreeBuildings();
        spec.buildings[0].total = 2000;
        return spec;
    }
    // The roomy city, started on the save and the fake clock.
    void StartRoomyCity() {
        Open();
        Load(RoomyCity());
    }
    // The welcome back the player reads, or empty while it is not open.
    std::string WelcomeBack() const {
        const SceneObject* msg = world->Find("hud/msg");
        return msg && msg->ActiveSelf() ? world->Find("hud/msg/text")->GetComponent<Text>()->GetText() : "";
    }

    TempFolder save;
    FakeClock clock;
    int coinsBefore = 0;
};

TEST_F(Offline, AStartAfterBeingAwayLaysTheBricksAndPaysForThem) {
    PlayLeaveAndReturn(120, 2000);
    EXPECT_EQ(Building("b1").GetVoxels(), 4);
    EXPECT_EQ(Bank::CoinsAmount() - coinsBefore, 4);
    EXPECT_FLOAT_EQ(Hud().LevelBar(), 4.0f / 2000.0f);
    EXPECT_TRUE(Flow().BuildInProgress());
    EXPECT_EQ(WelcomeBack(), "While you were away your crew laid 4 bricks\n+4 coins");
}

TEST_F(Offline, BricksThatFinishTheBuildingCompleteItAndPayOnlyForWhatWasMissing) {
    PlayLeaveAndReturn(10 * 3600.0, 10);
    EXPECT_TRUE(Building("b1").IsCompleted());
    EXPECT_TRUE(PrefStore::Instance().HasKey(kRoadButtonKey));
    EXPECT_EQ(Stats::Instance().level(), 1);
    EXPECT_EQ(Bank::CoinsAmount() - coinsBefore, 10);
    // Ten hours of bricks, but the welcome back counts only those the building had room for.
    EXPECT_EQ(WelcomeBack(), "While you were away your crew laid 10 bricks\n+10 coins");
    EXPECT_FALSE(Flow().BuildInProgress());
    Run(0.3f);
    EXPECT_TRUE(Crew().m_stopBuilding);
}

TEST_F(Offline, AClockSetBackGrantsNothing) {
    // Away for two hours, but the device clock now reads a day earlier than when the app was left.
    PlayLeaveAndReturn(2 * 3600.0, 2000, -24 * 3600.0);
    EXPECT_EQ(Building("b1").GetVoxels(), 0);
    EXPECT_EQ(Bank::CoinsAmount(), coinsBefore);
    EXPECT_EQ(WelcomeBack(), "");  // nothing laid, nothing to welcome back for
}

TEST_F(Offline, AShortAbsenceLaysItsBricksWithoutAWelcomeBack) {
    StartRoomyCity();
    AppLifecycleHub& app = AppLifecycleHub::Get();
    app.NotifyFocus(false);
    clock.Advance(35);  // a look at another app
    app.NotifyFocus(true);
    EXPECT_EQ(Building("b1").GetVoxels(), 3);  // 30 x 0.3 x 0.4
    EXPECT_EQ(WelcomeBack(), "");
}

TEST_F(Offline, RegainedFocusGrantsOnceForEachFocusLoss) {
    StartRoomyCity();
    AppLifecycleHub& app = AppLifecycleHub::Get();
    app.NotifyFocus(false);
    EXPECT_TRUE(Stats::Instance().HasParam(Stats::kFocusLoseKey));
    clock.Advance(105);
    app.NotifyFocus(true);
    EXPECT_EQ(Building("b1").GetVoxels(), 12);
    EXPECT_EQ(WelcomeBack(), "While you were away your crew laid 12 bricks\n+12 coins");
    world->Find("hud/msg")->GetComponent<wndMessage>()->onClickOK();
    clock.Advance(105);
    Driver().OnApplicationFocus(true);  // no focus loss in between: nothing more
    EXPECT_EQ(Building("b1").GetVoxels(), 12);
    EXPECT_EQ(WelcomeBack(), "");
    // And a restart does not count the same absence again.
    Run(0.5f);
    NewWorld();
    clock.Advance(600);
    StartRoomyCity();
    EXPECT_EQ(Building("b1").GetVoxels(), 12);
}

// A window that loses focus without being minimised keeps drawing and the game keeps playing: that is no
// time away, neither when focus comes back nor at a start after the game died unfocused.
TEST_F(Offline, TimeTheGameKeptPlayingWithoutFocusIsNoTimeAway) {
    const FlowSceneSpec spec = RoomyCity();
    for (bool diedUnfocused : {false, true}) {
        SCOPED_TRACE(diedUnfocused ? "died unfocused" : "focus came back");
        NewWorld();
        Open();
        PrefStore::Instance().DeleteAll();
        PrefStore::Instance().Save();
        Load(spec);
        AppLifecycleHub::Get().NotifyFocus(false);
        for (float t = 0; t < 120; t += kDt) {  // two minutes of play without focus
            clock.Advance(kDt);
            Frames(1);
        }
        const int laid = Building("b1").GetVoxels();
        if (diedUnfocused) {
            NewWorld();
            Open();
            Load(spec);
        } else {
            AppLifecycleHub::Get().NotifyFocus(true);
        }
        EXPECT_EQ(Building("b1").GetVoxels(), laid);
    }
}

}  // namespace
}  // namespace vb::test
