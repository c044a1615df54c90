// Roads hold as many cars as stand in a queue between their crossroads: a crossroad lets a car go only
// onto a road with room for it, and a car kept waiting takes another road. Turning cars look along their
// curve.
#include <gtest/gtest.h>

#include "TrafficFixtures.h"
#include "physics/PhysicsWorld.h"
#include "traffic/Lanes.h"

namespace vb::test {
namespace {

constexpr float kFrame = 1.0f / 60;

// x is a crossroad with a road south to s, north to n and east to e; n and e lead on, so neither is a dead
// end. A car comes up from the south.
class LaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterForTrafficTests();
        net.Add("s", {0, 0, -40}).Add("x", {0, 0, 0}).Add("n", {0, 0, 40}).Add("nn", {0, 0, 80});
        net.Add("e", {40, 0, 0}).Add("ee", {80, 0, 0});
        net.Road("x", "s").Road("x", "n").Road("n", "nn").Road("x", "e").Road("e", "ee");
        net["x"]->m_stopDuration = 1;
    }
    // `count` cars on the road from x to `to`, parked far off the streets so that no ray sees them.
    std::vector<Car*> Fill(const std::string& to, int count) {
        std::vector<Car*> cars;
        for (int i = 0; i < count; ++i) {
            Car& car = MakeCar(world, {500.0f + 10.0f * static_cast<float>(i), 0, 500}, {0, 0, 1}, "parked");
            car.Init(net["x"], net[to]);
            car.SetEnabled(false);
            cars.push_back(&car);
        }
        return cars;
    }
    Car& Arriving() {
        Car& car = MakeCar(world, {0, 0, -8});
        car.Init(net["s"], net["x"]);
        car.m_startSpeed = 6;
        return car;
    }
    void Play(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) world.Frame(kFrame);
    }

    World world{WorldOptions{7}};
    Net net{world};
};

TEST_F(LaneTest, ARoadHoldsTheCarsThatFitBetweenItsCrossroads) {
    // 40 units between centres, volumes of radius 4: 32 units of queue for cars of 4 units with gaps of
    // 3: five cars fit, a sixth does not.
    const std::vector<Car*> cars = Fill("n", 5);
    Car& probe = MakeCar(world, {600, 0, 600});
    EXPECT_FALSE(LaneHasRoom(*net["x"], *net["n"], probe));
    world.Destroy(&cars[0]->Object());
    world.FlushDestroyed();
    EXPECT_TRUE(LaneHasRoom(*net["x"], *net["n"], probe));
    EXPECT_TRUE(LaneHasRoom(*net["n"], *net["x"], probe)) << "the other direction is another lane";
    // A road too short for any queue still takes one car at a time.
    Net shortRoad(world, "short");
    shortRoad.Add("a", {1000, 0, 0}).Add("b", {1006, 0, 0}).Road("a", "b");
    EXPECT_TRUE(LaneHasRoom(*shortRoad["a"], *shortRoad["b"], probe));
    probe.Init(shortRoad["a"], shortRoad["b"]);
    Car& second = MakeCar(world, {600, 0, 700});
    EXPECT_FALSE(LaneHasRoom(*shortRoad["a"], *shortRoad["b"], second));
}

TEST_F(LaneTest, ACarWaitsInsideTheCrossroadUntilTheRoadItLeavesByHasRoom) {
    // Only the road north leads on (east is locked), so that is where the car goes.
    net["e"]->Object().SetActive(false);
    const std::vector<Car*> queue = Fill("n", 5);
    Car& car = Arriving();
    Play(2.5f);
    ASSERT_EQ(car.CurCr(), net["x"]);
    EXPECT_EQ(car.NextCr(), net["n"]);
    EXPECT_EQ(car.m_carState, CarState::none) << "let go onto a full road";
    const Vec3 waitedAt = car.Object().Position();
    // Two cars of the queue drive on: there is room, and the car goes after the stop.
    world.Destroy(&queue[0]->Object());
    world.Destroy(&queue[1]->Object());
    Play(2.0f);
    EXPECT_EQ(car.NextCr(), net["n"]);
    EXPECT_GT(car.Object().Position().z, waitedAt.z + 3);
}

TEST_F(LaneTest, ACarKeptWaitingTakesAnotherRoadWithRoom) {
    Fill("n", 5);
    Fill("e", 5);
    Car& car = Arriving();
    Play(2.5f);
    ASSERT_EQ(car.CurCr(), net["x"]);
    Crossroad* wanted = car.NextCr();
    EXPECT_EQ(car.m_carState, CarState::none);
    // Room opens on neither road: after a few seconds the car turns back, the only way with room.
    Play(Car::kRerouteSeconds + 2.0f);
    EXPECT_EQ(car.NextCr(), net["s"]) << "still waiting for " << wanted->Object().Name();
    EXPECT_NE(car.m_carState, CarState::none);
}

TEST_F(LaneTest, ATurningCarLooksAlongItsCurve) {
    // A car about to turn right into the road east finds a car standing just round the corner, which a
    // ray straight ahead would miss.
    net["n"]->Object().SetActive(false);
    Car& car = MakeCar(world, {0, 0, -5});
    car.Init(net["s"], net["x"]);
    car.onEnterTurn(*net["x"]->Volume());
    ASSERT_EQ(car.NextCr(), net["e"]);
    car.m_carState = CarState::makeTurn;
    Car& standing = MakeCar(world, {8, 0, 0}, {1, 0, 0}, "standing");
    EXPECT_EQ(car.CarInFront(), &standing);
    // The same car across the road ahead is nothing to wait for once the path leads elsewhere.
    standing.Object().SetPosition({0, 0, 6});
    PhysicsWorld::Of(world).SyncTransforms();
    EXPECT_EQ(car.CarInFront(), nullptr);
}

}  // namespace
}  // namespace vb::test
