// The crew: its start sequence with the truck, parking, the speed booster and the upgrades.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "crew/WorkerStateMachine.h"
#include "game/Stats.h"
#include "navigation/NavAgent.h"
#include "prefs/PrefStore.h"

namespace vb::test {
namespace {

class CrewTest : public FlowTest {
protected:
    static float Speed(const Worker* w) { return w->m_meshAgent->speed(); }
    bool All(WorkerState s) const {
        for (const Worker* w : Workers())
            if (w->m_workerState != s) return false;
        return !Workers().empty();
    }
};

TEST_F(CrewTest, StartSequenceStopsTheCrewThenFollowsTheTruckAndGoesToWork) {
    Stats::Instance().SetWorkers(3);
    Load(ThreeBuildings());
    ASSERT_EQ(Workers().size(), 3u);
    // At once: everyone stands still without a box, gathering speed set.
    for (const Worker* w : Workers()) {
        EXPECT_EQ(w->m_workerState, WorkerState::stop);
        EXPECT_TRUE(w->m_meshAgent->isStopped());
        EXPECT_FALSE(w->m_curBox->ActiveSelf());
        EXPECT_FLOAT_EQ(Speed(w), WorkersHeap::kGatherSpeed);
    }
    Run(0.9f);
    EXPECT_TRUE(All(WorkerState::stop));
    Run(0.2f);
    EXPECT_EQ(WorkerStateMachine::LastState(), WorkerState::FollowTruck);
    // No route (this scene has no streets): the followers reach the standing truck and are sent out.
    ASSERT_TRUE(RunUntil(10, [&] { return All(WorkerState::MoveToObj); }));
    for (const Worker* w : Workers()) {
        EXPECT_TRUE(w->m_curBox->ActiveSelf());
        EXPECT_EQ(w->m_curTarget.get(), &Building("b1"));
        EXPECT_FLOAT_EQ(Speed(w), Worker::kFollowSpeed);  // the first trip after following
    }
}

TEST_F(CrewTest, TheCrewIsCreatedOnceWhateverTheLaterStarts) {
    Load(ThreeBuildings());
    ASSERT_EQ(Workers().size(), 1u);
    Crew().StartBuilding(&Building("b2"));
    Crew().StartBuilding(&Building("b3"));
    EXPECT_EQ(Workers().size(), 1u);
    Crew().UpgradeWorkers(5);
    EXPECT_EQ(Workers().size(), 2u);  // one per upgrade, whatever the level says
    const Worker* added = Workers().back();
    EXPECT_NEAR(glm::distance(added->Object().Position(), TheTruck().Object().Position()),
                WorkersHeap::kSpawnStep, 0.3f);
}

TEST_F(CrewTest, AFinishedBuildingParksTheCrewAndTheTruckParksWorkersAgain) {
    PrefStore::Instance().SetInt("guid-b1", 10);
    PrefStore::Instance().SetInt("btn_road", 1);
    Stats::Instance().SetWorkers(2);
    Load(ThreeBuildings());
    const auto parked = [&] {
        for (const Worker* w : Workers())
            if (w->m_workerState != WorkerState::none && w->m_workerState != WorkerState::stop) return false;
        return true;
    };
    EXPECT_TRUE(Crew().m_stopBuilding);
    Run(0.1f);
    EXPECT_TRUE(All(WorkerState::stop));  // still the start sequence's stop
    EXPECT_FALSE(Flow().BuildInProgress());
    Run(0.15f);
    EXPECT_TRUE(parked());  // a parked worker that walks into the truck stands still there
    // A second after the start they follow the truck anyway, and touching it parks them again.
    Run(0.8f);
    EXPECT_EQ(WorkerStateMachine::LastState(), WorkerState::FollowTruck);
    Run(8);
    EXPECT_TRUE(parked());
    for (const Worker* w : Workers())
        EXPECT_LT(glm::distance(w->Object().Position(), TheTruck().Object().Position()), 4.0f);
    EXPECT_TRUE(Building("b1").addBrickCalls.empty());
}

TEST_F(CrewTest, TheBoosterLastsAtMostThreeSecondsAndEndsBackAtTheCrewSpeed) {
    Load(ThreeBuildings());
    Run(4);  // past the start sequence: the worker walks at the crew's own speed again after its trip
    Worker* w = Workers().front();
    w->m_workerState = WorkerState::MoveBack;
    Crew().UpgradeSpeed(Stats::Instance().speed());
    const float base = WorkersHeap::WorkerSpeed();
    ASSERT_FLOAT_EQ(Speed(w), base);

    Hud().EnableBooster();
    Crew().IncreaseSpeed(2);
    EXPECT_FLOAT_EQ(Speed(w), 2 * base);
    Crew().IncreaseSpeed(2);
    EXPECT_FLOAT_EQ(Crew().m_incSpeed, 3.0f);
    EXPECT_FLOAT_EQ(Crew().IncSpeed(), 1.0f);
    Run(1.5f);
    EXPECT_NEAR(Crew().IncSpeed(), 0.5f, 0.02f);
    EXPECT_TRUE(Hud().BoosterVisible());
    Run(1.6f);
    EXPECT_EQ(Crew().m_incSpeed, 0.0f);
    EXPECT_FLOAT_EQ(Speed(w), base);
    EXPECT_FALSE(Hud().BoosterVisible());
}

TEST_F(CrewTest, SpeedUpgradesReachEveryWorkerButNotAFollowingOne) {
    Stats::Instance().SetWorkers(2);
    Load(ThreeBuildings());
    Run(4);
    Worker* walking = Workers()[0];
    Worker* following = Workers()[1];
    walking->m_workerState = WorkerState::MoveBack;
    following->m_workerState = WorkerState::FollowTruck;
    Crew().UpgradeSpeed(7);
    EXPECT_FLOAT_EQ(Speed(walking), 10.0f);
    EXPECT_FLOAT_EQ(Speed(following), Worker::kFollowSpeed);
    Crew().UpgradeStrength(9);  // read at the next delivery; nothing changes now
    EXPECT_FLOAT_EQ(Speed(walking), 10.0f);
}

}  // namespace
}  // namespace vb::test
