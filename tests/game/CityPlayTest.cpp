// The test city playing itself: houses are finished one after the other, and a restart goes on where the
// city stood.
#include <gtest/gtest.h>

#include "SaveFixture.h"
#include "TestCity.h"
#include "game/Bank.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "navigation/NavMeshObstacle.h"
#include "prefs/PrefStore.h"
#include "traffic/RoadProc.h"
#include "ui/wndGameWin.h"

namespace vb::test {
namespace {

// A bigger crew than a fresh game's, so the city gets on quickly.
void HireCrew() {
    Stats& stats = Stats::Instance();
    stats.SetWorkers(3);
    stats.SetStrength(3);
}

TEST(CityPlay, AHouseIsFinishedAndTheCrewMovesOnToTheNext) {
    LogCapture log;
    CityRun city;
    ASSERT_TRUE(city.Loaded());
    HireCrew();
    VoxObject& a = city.House("house_a");
    VoxObject& b = city.House("house_b");
    for (float t = 0; t < 300 && !b.BuildingInProcess(); t += 1) city.RunPlaying(1);
    ASSERT_TRUE(a.IsCompleted());
    EXPECT_TRUE(log.Contains("Building is Complited house_a"));
    EXPECT_EQ(city.Flow().GetIndexBuilding(), 2);
    EXPECT_EQ(Stats::Instance().level(), 1);
    EXPECT_GE(Bank::CoinsAmount(), 20 + 75);
    // The finished house is an obstacle now, and the crew still reaches the next one around it.
    const NavMeshObstacle* obstacle = a.Object().GetComponent<NavMeshObstacle>();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_TRUE(obstacle->IsCarving());

    for (float t = 0; t < 120 && b.GetVoxels() < 10; t += 1) city.RunPlaying(1);
    EXPECT_GE(b.GetVoxels(), 10);
    // The win window of house_a was collected, and its bonus reached the purse.
    EXPECT_EQ(city.RewardsCollected(), 1);
    EXPECT_EQ(Bank::DiamondsAmount(), wndGameWin::kBonus);
    const Vec3 stop = b.GetSpawnPoint()->Position();
    EXPECT_LT(glm::distance(city.TheTruck().Object().Position(), stop), Truck::kWaypointReached);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(CityPlay, ARestartInTheMiddleOfAHouseGoesOnWhereTheCityStood) {
    TempFolder save;
    int laidAtLeave = 0, laidASecondBefore = 0, roadIndex = 0;
    Vec3 truckAt{0};
    {
        CityRun city(save.Path());
        ASSERT_TRUE(city.Loaded());
        HireCrew();
        VoxObject& c = city.House("house_c");
        for (float t = 0; t < 600 && c.GetVoxels() < 20; t += 1) city.RunPlaying(1);
        ASSERT_GE(c.GetVoxels(), 20);
        laidASecondBefore = c.GetVoxels();
        city.Run(1.1f);
        laidAtLeave = c.GetVoxels();
        truckAt = city.TheTruck().Object().Position();
        roadIndex = PrefStore::Instance().GetInt(RoadProc::kRoadIndexKey);
        ASSERT_EQ(roadIndex, 2);  // both street entries taken: street_1 is open
        city.Leave();
    }
    CityRun again(save.Path());
    ASSERT_TRUE(again.Loaded());
    again.Frames(1);
    VoxObject& c = again.House("house_c");
    EXPECT_EQ(again.Flow().GetIndexBuilding(), 3);
    // Progress is saved at most once a second: what was laid in the last second may be lost.
    EXPECT_LE(c.GetVoxels(), laidAtLeave);
    EXPECT_GE(c.GetVoxels(), laidASecondBefore);
    EXPECT_TRUE(again.House("house_a").IsCompleted());
    EXPECT_TRUE(again.House("house_b").IsCompleted());
    EXPECT_EQ(again.TheTruck().Object().Position(), truckAt);
    EXPECT_FALSE(again.TheTruck().IsHaveRoute());
    EXPECT_EQ(PrefStore::Instance().GetInt(RoadProc::kRoadIndexKey), roadIndex);
    EXPECT_TRUE(again.world().Find("streets/street_1")->ActiveSelf());
    // And the crew goes back to work.
    const int restored = c.GetVoxels();
    again.Run(30);
    EXPECT_GT(c.GetVoxels(), restored);
}

}  // namespace
}  // namespace vb::test
