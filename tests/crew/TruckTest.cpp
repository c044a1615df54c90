// The delivery truck: its first home, the drive along the planned route, the stored position and the boxes.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "SaveFixture.h"
#include "TestCity.h"
#include "crew/WorkerStateMachine.h"
#include "game/Game.h"
#include "game/Stats.h"
#include "prefs/PrefStore.h"
#include "traffic/RoadProc.h"

namespace vb::test {
namespace {

Vec3 StoredTruckPos() {
    return Stats::Instance().GetParamVector3(Truck::kPosParam, -1);
}

// Follows one drive from the first frame to the arrival. The position is stored twice on the way:
// when the crew starts the building, and again when the truck arrives.
TEST(TruckDrive, AFreshTruckStartsAtTheFirstCrossroadAndDrivesToTheTruckStop) {
    CityRun city;
    ASSERT_TRUE(city.Loaded());
    EXPECT_FALSE(PrefStore::Instance().HasKey("truck_posx"));
    city.Frames(1);  // the scene starts: the crew starts on house_a and the truck sets out
    Truck& truck = city.TheTruck();
    // Stored as it stood when the crew started the building: at the first crossroad (D, the origin).
    EXPECT_EQ(StoredTruckPos(), Vec3(0));
    ASSERT_TRUE(truck.IsHaveRoute());
    EXPECT_TRUE(Game::Instance()->IsCarMoving());
    const Vec3 stop = city.House("house_a").GetSpawnPoint()->Position();
    // The route ends exactly on the truck stop, but the truck counts as arrived within
    // kWaypointReached of it, so its own position is compared with that tolerance below.
    EXPECT_EQ(truck.m_movePoints.back(), stop);

    // 12 units at 7 units/s.
    city.Run(1.6f);
    // After 1.6 s the truck has driven about 11.2 of the 12 units and still has its route; by 2.0
    // s there was time for 14, so the route must be used up.
    EXPECT_TRUE(truck.IsHaveRoute());
    city.Run(0.4f);
    EXPECT_FALSE(truck.IsHaveRoute());
    EXPECT_FALSE(Game::Instance()->IsCarMoving());
    EXPECT_LT(glm::distance(truck.Object().Position(), stop), Truck::kWaypointReached);
    EXPECT_EQ(StoredTruckPos(), truck.Object().Position());
    // It faces the way it drove (+x).
    EXPECT_GT(truck.Object().Forward().x, 0.9f);
    // The crew was sent back to work when it arrived.
    EXPECT_EQ(WorkerStateMachine::LastState(), WorkerState::MoveBack);
}

// The first world ends with its block, before the city is built on the same folder, so the
// position can only come from the save.
TEST(TruckDrive, ARestartPutsTheTruckWhereItWasStored) {
    TempFolder save;
    {
        World first;
        PrefStore::Instance().Open(save.Path());
        Stats::Instance().SetParam(Truck::kPosParam, Vec3(12, 0, 0));
    }
    CityRun city(save.Path());
    ASSERT_TRUE(city.Loaded());
    city.Frames(1);
    // Stored right at house_a's truck stop: no drive.
    EXPECT_EQ(city.TheTruck().Object().Position(), Vec3(12, 0, 0));
    EXPECT_FALSE(city.TheTruck().IsHaveRoute());
}

struct SpawnMoveCase {
    const char* name;
    float distance;
    // Whether the truck takes the new stop as its own or keeps the old one.
    bool plans;
};

class SpawnPointMove : public ::testing::TestWithParam<SpawnMoveCase> {};

// A new stop 0.9 units away is ignored and the old one stays; from one unit on it replaces the old
// one.
TEST_P(SpawnPointMove, ACloseTruckStopIsWhereTheTruckAlreadyIs) {
    CityRun city;
    ASSERT_TRUE(city.Loaded());
    // The drive to house_a takes about 1.7 s, so after 3 s the truck stands without a route.
    city.Run(3);  // at house_a's stop
    Truck& truck = city.TheTruck();
    ASSERT_FALSE(truck.IsHaveRoute());
    SceneObject* before = truck.m_spawnPoint.get();
    SceneObject& sp = city.world().CreateObject("stop");
    sp.SetPosition(truck.Object().Position() + Vec3(GetParam().distance, 0, 0));
    truck.ChangeSpawnPoint(&sp);
    EXPECT_EQ(truck.m_spawnPoint.get(), GetParam().plans ? &sp : before);
    if (!GetParam().plans) {
        EXPECT_FALSE(truck.IsHaveRoute());
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, SpawnPointMove,
                         ::testing::Values(SpawnMoveCase{"closer", 0.9f, false},
                                           SpawnMoveCase{"oneUnit", 1.0f, true},
                                           SpawnMoveCase{"farther", 5.0f, true}),
                         CaseName());

class TruckBoxes : public FlowTest {
protected:
    // Lists the boxes in child order, which is also the order in which they are taken.
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (const auto& box : TheTruck().m_boxRoot->Children()) out.push_back(box->ActiveSelf());
        return out;
    }
    // The wait must be longer than the tenth of a second in which a second take is ignored, or the
    // next call would do nothing.
    void TakeAndWait() {
        TheTruck().TakeCube();
        Run(0.15f);
    }
};

// The first three takes hide one box each, counting m_boxCurrent up to 3. The fourth takes the
// last box, shows all four again and sets the count back to 0, so the bed is not left empty.
TEST_F(TruckBoxes, FourTakesEmptyTheBedAndItRefillsAtOnce) {
    Load(ThreeBuildings());
    ASSERT_TRUE(Flow().BuildInProgress());
    Truck& truck = TheTruck();
    EXPECT_EQ(truck.m_boxCount, 4);
    TakeAndWait();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, true, true}));
    TakeAndWait();
    TakeAndWait();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(truck.m_boxCurrent, 3);
    TakeAndWait();
    EXPECT_EQ(Shown(), (std::vector<bool>(4, true)));
    EXPECT_EQ(truck.m_boxCurrent, 0);
}

TEST_F(TruckBoxes, TwoTakesWithinATenthOfASecondTakeOneBox) {
    Load(ThreeBuildings());
    TheTruck().TakeCube();
    Run(0.05f);
    TheTruck().TakeCube();
    EXPECT_EQ(TheTruck().m_boxCurrent, 1);
}

// A waypoint in the list is enough to count as driving; no frame is run, so the truck does not
// move. The last take follows the refused ones without any time passing, so a refused take must
// not start the tenth of a second in which takes are ignored.
TEST_F(TruckBoxes, NoBoxIsTakenWhileDrivingOrWhileNothingIsBuilt) {
    Load(ThreeBuildings());
    Truck& truck = TheTruck();
    truck.m_movePoints = {truck.Object().Position() + Vec3(50, 0, 0)};
    truck.TakeCube();
    EXPECT_EQ(truck.m_boxCurrent, 0);
    truck.m_movePoints.clear();
    Flow().m_buildInProgress = false;
    truck.TakeCube();
    EXPECT_EQ(truck.m_boxCurrent, 0);
    Flow().m_buildInProgress = true;
    truck.TakeCube();
    EXPECT_EQ(truck.m_boxCurrent, 1);
}

// The contacts are made by hand with only the touching object set. The worker has just been loaded
// and still stands in the start sequence, so it takes a box without being on a trip.
TEST_F(TruckBoxes, ATouchingWorkerTakesABoxAndOtherBodiesDoNot) {
    Load(ThreeBuildings());
    Truck& truck = TheTruck();
    SceneObject& crate = world->CreateObject("crate");
    truck.OnContactBegin(Contact{nullptr, nullptr, &crate});
    EXPECT_EQ(truck.m_boxCurrent, 0);
    truck.OnContactBegin(Contact{nullptr, nullptr, &Workers().front()->Object()});
    EXPECT_EQ(truck.m_boxCurrent, 1);
}

}  // namespace
}  // namespace vb::test
