// Scenes with something missing: the game falls back or names the object, and keeps running.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "TestCity.h"
#include "log/Log.h"

namespace vb::test {
namespace {

TEST_F(FlowTest, ABuildingWithoutATruckStopIsBuiltFromWhereTheTruckStands) {
    FlowSceneSpec spec = ThreeBuildings();
    spec.buildings[0].spawnPoint = false;
    Load(spec);
    const Vec3 truckAt = TheTruck().Object().Position();
    ASSERT_TRUE(RunUntil(30, [&] { return !Building("b1").addBrickCalls.empty(); }));
    EXPECT_EQ(TheTruck().Object().Position(), truckAt);
}

TEST_F(FlowTest, AWorkerTemplateWithoutAnAgentIsNamedAndTheGameRunsOn) {
    LogCapture log;
    FlowSceneSpec spec = ThreeBuildings();
    spec.workerAgent = false;
    Load(spec);
    Run(5);
    EXPECT_TRUE(log.Contains("Worker 'crew/worker' has no NavAgent"));
    ASSERT_EQ(Workers().size(), 1u);
    EXPECT_EQ(Workers().front()->m_workerState, WorkerState::FollowTruck);  // it stands where it was made
    // Later starts and upgrades still work around it.
    Crew().UpgradeSpeed(3);
    Crew().StartBuilding(&Building("b2"));
    Run(2);
    EXPECT_EQ(Crew().m_curVoxObj.get(), &Building("b2"));
    ASSERT_EQ(Workers().size(), 1u);
    EXPECT_EQ(Workers().front()->m_workerState, WorkerState::FollowTruck);
}

TEST(CityBadInput, ATruckStopOffTheRoadsLeavesTheTruckStandingAndTheCrewWorks) {
    LogCapture log;
    CityRun city;
    ASSERT_TRUE(city.Loaded());
    city.House("house_a").GetSpawnPoint()->SetPosition({12, 0, 20});  // in the middle of a block
    city.Frames(1);
    EXPECT_TRUE(log.Contains("No Path"));
    EXPECT_FALSE(city.TheTruck().IsHaveRoute());
    EXPECT_EQ(city.TheTruck().Object().Position(), Vec3(0));
    for (float t = 0; t < 60 && city.House("house_a").GetVoxels() == 0; t += 1) city.Run(1);
    EXPECT_GT(city.House("house_a").GetVoxels(), 0);
}

}  // namespace
}  // namespace vb::test
