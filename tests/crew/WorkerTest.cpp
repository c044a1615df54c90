// One worker: the delivery at the building and what touching the truck does in each state.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "crew/WorkerStateMachine.h"
#include "game/Bank.h"
#include "game/GameKeys.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "navigation/NavAgent.h"
#include "prefs/PrefStore.h"

namespace vb::test {
namespace {

struct DeliveryCase {
    const char* name;
    int strength;
    bool doubled;
    int storedBefore;  // of 10
    // The full load, which may be more than the building still needs.
    int asked;         // AddBrick's argument
    int coins;         // paid for the delivery
    bool completes;
};

// FlowTest is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class Delivery : public FlowTest, public ::testing::WithParamInterface<DeliveryCase> {};

// The worker asks for its strength, twice that with the doubling: 3 * 2 = 6. The pay is limited to
// the bricks still missing: with 8 of 10 stored, a load of 5 lays and pays 2 and completes the
// building.
TEST_P(Delivery, LaysStrengthBricksAndPaysForTheBricksLaid) {
    const DeliveryCase& c = GetParam();
    Stats::Instance().SetStrength(c.strength);
    // Set before Load, so that the building starts with these bricks already laid.
    PrefStore::Instance().SetInt("guid-b1", c.storedBefore);
    Load(ThreeBuildings());
    Stats::Instance().SetBricksX2(c.doubled);
    TestBuilding& b1 = Building("b1");
    const int coinsBefore = Bank::CoinsAmount();
    // Stops at the first delivery, so the coins, the level and the worker's state below are those
    // left by that one delivery.
    ASSERT_TRUE(RunUntil(30, [&] { return !b1.addBrickCalls.empty(); }));
    EXPECT_EQ(b1.addBrickCalls.front(), c.asked);
    EXPECT_EQ(Bank::CoinsAmount() - coinsBefore, c.coins);
    EXPECT_EQ(PrefStore::Instance().HasKey(kRoadButtonKey), c.completes);
    EXPECT_EQ(Stats::Instance().level(), c.completes ? 1 : 0);
    EXPECT_EQ(Workers().front()->m_workerState, WorkerState::MoveBack);  // also after the last delivery
    // The contact goes on for a while, but the trip is over: no second delivery until the truck.
    Run(0.5f);
    EXPECT_EQ(b1.addBrickCalls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Delivery,
                         ::testing::Values(DeliveryCase{"plain", 3, false, 0, 3, 3, false},
                                           DeliveryCase{"doubled", 3, true, 0, 6, 6, false},
                                           DeliveryCase{"lastPaysTheRestOnly", 5, false, 8, 5, 2, true}),
                         CaseName());

// Ten bricks at two a delivery take exactly five deliveries and pay ten coins. A sixth call would
// mean that a worker delivered to the finished building.
TEST_F(FlowTest, WorkersShuttleUntilTheBuildingIsDone) {
    Stats::Instance().SetWorkers(2);
    Stats::Instance().SetStrength(2);
    Load(ThreeBuildings());
    const int coinsBefore = Bank::CoinsAmount();
    ASSERT_TRUE(RunUntil(120, [&] { return Building("b1").IsCompleted(); }));
    EXPECT_EQ(Bank::CoinsAmount() - coinsBefore, 10);
    EXPECT_EQ(Building("b1").addBrickCalls.size(), 5u);
    EXPECT_TRUE(Crew().m_stopBuilding);
}

// Only MoveToObj delivers; in the other states a contact changes neither the building nor the
// state. The handlers are called directly and no frame is run, so nothing else can move the worker
// on.
TEST_F(FlowTest, AFollowingOrParkedWorkerDeliversNothing) {
    Load(ThreeBuildings());
    Worker* w = Workers().front();
    const Contact touch{nullptr, nullptr, &Building("b1").Object()};
    for (WorkerState s :
         {WorkerState::FollowTruck, WorkerState::none, WorkerState::stop, WorkerState::MoveBack}) {
        w->m_workerState = s;
        w->OnContactBegin(touch);
        w->OnContactStay(touch);
        EXPECT_EQ(w->m_workerState, s);
    }
    EXPECT_TRUE(Building("b1").addBrickCalls.empty());
    w->m_workerState = WorkerState::MoveToObj;
    // A continuing contact is enough to deliver, without a new beginning. The first call ends the
    // trip, so the second finds the worker no longer in MoveToObj and adds nothing.
    w->OnContactStay(touch);
    w->OnContactStay(touch);
    EXPECT_EQ(Building("b1").addBrickCalls.size(), 1u);
}

// Load starts b1, so b2 is not in progress. The worker must stay in MoveToObj: if touching another
// site ended its trip, its load would be lost on the way to b1.
TEST_F(FlowTest, ABuildingNotInProgressTakesNoDelivery) {
    Load(ThreeBuildings());
    Worker* w = Workers().front();
    w->m_workerState = WorkerState::MoveToObj;
    w->OnContactBegin(Contact{nullptr, nullptr, &Building("b2").Object()});
    EXPECT_TRUE(Building("b2").addBrickCalls.empty());
    EXPECT_EQ(w->m_workerState, WorkerState::MoveToObj);
}

struct TruckTouchCase {
    const char* name;
    WorkerState from;
    bool truckMoving;
    // Set on the crew as m_stopBuilding, the flag that is also set once a building is finished.
    bool crewParked;
    WorkerState to;
};

class TruckTouch : public FlowTest, public ::testing::WithParamInterface<TruckTouchCase> {};

// Calls the collision once without running a frame, so the state checked is the result of this
// touch alone.
TEST_P(TruckTouch, MovesTheWorkerOn) {
    const TruckTouchCase& c = GetParam();
    Load(ThreeBuildings());
    Crew().m_stopBuilding = c.crewParked;
    Worker* w = Workers().front();
    w->m_workerState = c.from;
    WorkerStateMachine::TruckCollision(Contact{nullptr, nullptr, &w->Object()}, c.truckMoving);
    EXPECT_EQ(w->m_workerState, c.to);
}

// A moving truck holds back only a follower; a returning worker is sent out all the same. A parked
// crew turns both of them to none instead of MoveToObj. A worker in none goes on to stop at its
// next touch, while stop and MoveToObj are left as they are.
INSTANTIATE_TEST_SUITE_P(
    States, TruckTouch,
    ::testing::Values(
        TruckTouchCase{"followingKeepsFollowingWhileItDrives", WorkerState::FollowTruck, true, false,
                       WorkerState::FollowTruck},
        TruckTouchCase{"followerAtTheStoppedTruckGoesToWork", WorkerState::FollowTruck, false, false,
                       WorkerState::MoveToObj},
        TruckTouchCase{"followerOfAParkedCrewParks", WorkerState::FollowTruck, false, true,
                       WorkerState::none},
        TruckTouchCase{"returningGoesOutEvenWhileItDrives", WorkerState::MoveBack, true, false,
                       WorkerState::MoveToObj},
        TruckTouchCase{"returningToAParkedCrewParks", WorkerState::MoveBack, false, true, WorkerState::none},
        TruckTouchCase{"parkedStandsStill", WorkerState::none, false, false, WorkerState::stop},
        TruckTouchCase{"standingStays", WorkerState::stop, false, false, WorkerState::stop},
        TruckTouchCase{"carryingStays", WorkerState::MoveToObj, false, false, WorkerState::MoveToObj}),
    CaseName());

// The follower keeps kFollowSpeed when the first touch sends it to work. Only after it has turned
// back and touched the truck again does it walk at the crew's speed, which is 10 for a stored
// speed of 7.
TEST_F(FlowTest, AFollowerWalksItsFirstTripAtFollowSpeedAndThenAtTheCrewSpeed) {
    Stats::Instance().SetSpeed(7);
    Load(ThreeBuildings());
    Worker* w = Workers().front();
    const Contact touch{nullptr, nullptr, &w->Object()};
    w->m_workerState = WorkerState::FollowTruck;
    WorkerStateMachine::TruckCollision(touch, false);
    EXPECT_FLOAT_EQ(w->m_meshAgent->speed(), Worker::kFollowSpeed);
    w->MoveBack();
    WorkerStateMachine::TruckCollision(touch, false);
    EXPECT_FLOAT_EQ(w->m_meshAgent->speed(), 10.0f);
}

// The tag alone makes the truck treat a body as a worker, so one without the component must give
// exactly one error. The text is matched as it is spelled in the log message, so the two have to
// be changed together.
TEST_F(FlowTest, ABodyTaggedWorkerWithoutAWorkerIsReported) {
    Load(ThreeBuildings());
    LogCapture log;
    SceneObject& stray = world->CreateObject("stray");
    stray.SetTag("Worker");
    WorkerStateMachine::TruckCollision(Contact{nullptr, nullptr, &stray}, false);
    EXPECT_TRUE(log.Contains("No Worker Conponent"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// LastState is the state recorded for the whole crew and need not be the state of its workers:
// after StopMove it is none, while each worker is in stop. Code that asks what a worker is doing
// must read the worker's own state.
TEST_F(FlowTest, CrewWideOperationsRecordTheLastState) {
    Stats::Instance().SetWorkers(2);
    Load(ThreeBuildings());
    WorkerStateMachine::SetState(Crew().m_workers, WorkerState::MoveBack);
    EXPECT_EQ(WorkerStateMachine::LastState(), WorkerState::MoveBack);
    for (const Worker* w : Workers()) EXPECT_EQ(w->m_workerState, WorkerState::MoveBack);
    WorkerStateMachine::StopMove(Crew().m_workers);
    EXPECT_EQ(WorkerStateMachine::LastState(), WorkerState::none);
    for (const Worker* w : Workers()) EXPECT_EQ(w->m_workerState, WorkerState::stop);
}

}  // namespace
}  // namespace vb::test
