// The test city left and started again in the ways a phone ends an app: bricks and coins agree after a
// quit, an offline grant survives an end right after it, a win bonus never collected is still paid, and the
// developer's reset really gives a fresh game.
#include <gtest/gtest.h>

#include "SaveFixture.h"
#include "TestCity.h"
#include "game/Bank.h"
#include "game/Stats.h"
#include "game/TimeAntiCheat.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "services/DevPanel.h"
#include "ui/wndGameWin.h"

namespace vb::test {
namespace {

class LeaveAndReturn : public ::testing::Test {
protected:
    // A new run of the test city on the save folder, on the fake clock; the game starts with its first
    // frame.
    void Start() {
        city.reset();
        city = std::make_unique<CityRun>(save.Path());
        ASSERT_TRUE(city->Loaded());
        TimeAntiCheat::Instance().SetDeviceClock(clock.Fn());
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(1.0 / 60);
            city->Frames(1);
        }
    }
    void Run(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }
    // A big crew: deliveries come faster than the once-a-second save of the bricks.
    void HireCrew() {
        Stats::Instance().SetWorkers(12);
        Stats::Instance().SetStrength(2);
        Start();  // the crew comes at the start
    }
    VoxObject& HouseA() const { return city->House("house_a"); }
    int StoredA() const { return PrefStore::Instance().GetInt(HouseA().GetObjGUID(), 0); }

    TempFolder save;
    // Ahead of the machine's clock, which the game reads before the test sets its own.
    FakeClock clock{.now = MakeDateTime(2031, 6, 1, 12, 0, 0)};
    std::unique_ptr<CityRun> city;
};

TEST_F(LeaveAndReturn, AQuitKeepsTheLastBricksWithTheirCoins) {
    Start();
    HireCrew();
    // Play until bricks were laid that the once-a-second save has not written yet.
    for (int i = 0; i < 60 * 120 && !(HouseA().GetVoxels() > StoredA() && StoredA() > 0); ++i) Frames(1);
    ASSERT_GT(HouseA().GetVoxels(), StoredA());
    ASSERT_FALSE(HouseA().IsCompleted());
    const int laid = HouseA().GetVoxels(), coins = Bank::CoinsAmount();
    city->Leave();
    Start();
    EXPECT_EQ(HouseA().GetVoxels(), laid) << "neither laid nor paid a second time";
    EXPECT_EQ(Bank::CoinsAmount(), coins);
}

TEST_F(LeaveAndReturn, AnOfflineGrantIsKeptWhenTheGameEndsRightAfterIt) {
    Start();
    HireCrew();
    Run(3);
    city->Leave();
    clock.Advance(30);
    LogCapture log;
    Start();  // the grant is laid and paid at the first frame
    const int laid = HouseA().GetVoxels(), coins = Bank::CoinsAmount();
    ASSERT_TRUE(log.Contains("bricks laid meanwhile"));
    ASSERT_FALSE(HouseA().IsCompleted()) << "a completion saves anyway";
    Run(0.2f);
    const int laidBeforeTheEnd = HouseA().GetVoxels(), coinsBeforeTheEnd = Bank::CoinsAmount();
    city.reset();  // killed within the second: no quit, no save of its own
    Start();
    EXPECT_GE(HouseA().GetVoxels(), laid) << "the grant's bricks were saved with it";
    EXPECT_LE(HouseA().GetVoxels(), laidBeforeTheEnd) << "and it was not granted again";
    EXPECT_GE(Bank::CoinsAmount(), coins);
    EXPECT_LE(Bank::CoinsAmount(), coinsBeforeTheEnd);
}

// Completed, the win window waits for Collect; the player leaves it for 90 s and the app ends without a
// word. The bonus was owed from the completion, so the next start pays it, once.
TEST_F(LeaveAndReturn, AWinBonusNeverCollectedIsPaidAtTheNextStart) {
    Start();
    HireCrew();
    for (int i = 0; i < 300 * 60 && !HouseA().IsCompleted(); ++i) Frames(1);
    ASSERT_TRUE(HouseA().IsCompleted());
    Run(90);
    ASSERT_TRUE(wndGameWin::Instance()->IsVisible());
    EXPECT_EQ(Bank::DiamondsAmount(), 0);
    city.reset();
    Start();
    EXPECT_EQ(Bank::DiamondsAmount(), wndGameWin::kBonus);
    city.reset();
    Start();
    EXPECT_EQ(Bank::DiamondsAmount(), wndGameWin::kBonus);
}

TEST_F(LeaveAndReturn, TheDevelopersResetGivesAFreshGameAtTheNextStart) {
    Start();
    HireCrew();
    Run(20);
    ASSERT_GT(HouseA().GetVoxels(), 0);
    SceneObject& panel = city->world().CreateObject("dev");
    panel.AddComponent<DevPanel>().onClickResetSave();
    Run(5);  // the game plays on, laying bricks and earning coins in memory
    city->Leave();
    Start();
    EXPECT_EQ(HouseA().GetVoxels(), 0);
    EXPECT_EQ(Stats::Instance().workers(), 1);
    EXPECT_EQ(Stats::Instance().level(), 0);
    EXPECT_EQ(Bank::CoinsAmount(), 20);
    EXPECT_EQ(Bank::DiamondsAmount(), 0);
}

}  // namespace
}  // namespace vb::test
