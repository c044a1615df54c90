// Driving: speed control, the front and lane rays, moving along points, the turn curve and its sides.
#include <gtest/gtest.h>

#include "TrafficFixtures.h"
#include "physics/BoxCollider.h"
#include "physics/PhysicsWorld.h"
#include "traffic/Bezier.h"

namespace vb::test {
namespace {

class CarTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterForTrafficTests(); }
    World world;
};

TEST_F(CarTest, SpeedControl) {
    constexpr float kDt = 1.0f / 60;
    struct Case {
        const char* name;
        CarState state;
        float speed;
        float startSpeed;
        Vec3 aheadHeading;  // zero: no car ahead
        float aheadSpeed;
        float expected;
        float gap = Car::kFrontRayLength;  // from the front point to the car ahead
    };
    const Vec3 none{0}, same{0, 0, 1}, oncoming{0, 0, -1}, across{1, 0, 0}, slanted{1, 0, 1};
    const Case cases[] = {
        {"stopped is 0 at once", CarState::none, 5, 8, none, 0, 0},
        {"waiting is 0 at once", CarState::waitTurn, 5, 8, same, 9, 0},
        {"turning is full speed at once", CarState::makeTurn, 0, 8, none, 0, 8},
        // Along the curve behind a car that drives the same way: as fast as the gap allows.
        {"turning closes up on a car ahead", CarState::makeTurn, 0, 8, same, 1, 1 + (7 - 2)},
        {"turning keeps the queue gap", CarState::makeTurn, 8, 8, same, 1, 1, 2},
        {"a crossing car does not hold up a turn", CarState::makeTurn, 0, 8, across, 1, 8},
        {"a free car accelerates", CarState::move, 0, 6, none, 0, 6 * (1.0f / 30)},
        {"converges on a slower car ahead", CarState::move, 6, 8, same, 2, 6 + (2 - 6) * (8 * 0.5f * kDt)},
        {"a 45 degree heading still counts", CarState::move, 6, 8, slanted, 2,
         6 + (2 - 6) * (8 * 0.5f * kDt)},
        {"keeps its speed behind a faster car", CarState::move, 5, 8, same, 9, 5},
        {"an oncoming car is ignored", CarState::move, 5, 8, oncoming, 1, 5 + (8 - 5) * (8.0f / 3 * kDt)},
        {"a crossing car is ignored", CarState::move, 5, 8, across, 1, 5 + (8 - 5) * (8.0f / 3 * kDt)},
        {"never past the cruising speed", CarState::move, 8, 8, none, 0, 8},
        {"a square crossing car is ignored", CarState::move, 5, 8, across, 0, 5 + (8 - 5) * (8.0f / 3 * kDt),
         3},
        // Behind a standing car: roll up to the queue gap, at most a unit per second per unit of gap left.
        {"closes up behind a standing car", CarState::move, 0, 8, same, 0, (7 - 2) * (8.0f / 3 * kDt)},
        {"slows down nearing a standing car", CarState::move, 6, 8, same, 0,
         6 + (1.5f - 6) * (8 * 0.5f * kDt), 3.5f},
        {"stands at the queue gap", CarState::move, 0, 8, same, 0, 0, 2},
        {"never faster than a car just ahead", CarState::move, 6, 8, same, 2, 2, 0.5f},
    };
    for (const Case& c : cases) {
        World w;
        Car& car = MakeCar(w, {0, 0, 0});
        car.m_carState = c.state;
        car.m_carData.m_curSpeed = c.speed;
        car.m_startSpeed = c.startSpeed;
        Car* ahead = nullptr;
        if (c.aheadHeading != none) {
            ahead = &MakeCar(w, {0, 0, 6}, c.aheadHeading, "ahead");
            ahead->m_carData.m_curSpeed = c.aheadSpeed;
        }
        car.UpdateSpeed(ahead, kDt, c.gap);
        EXPECT_NEAR(car.CurSpeed(), c.expected, 1e-5f) << c.name;
    }
}

TEST_F(CarTest, FrontRaySeesCarsWithinSevenUnitsThroughCrossroads) {
    Net net(world);
    net.Add("x", {0, 0, 4});  // its trigger volume lies between the cars
    Car& car = MakeCar(world, {0, 0, 0});
    Car& near = MakeCar(world, {0, 0, 7.5f}, {0, 0, 1}, "near");  // rear face 3.4 past the front point
    EXPECT_EQ(car.CarInFront(), &near);
    near.Object().SetPosition({0, 0, 11.5f});  // rear face 7.4 past the front point
    PhysicsWorld::Of(world).SyncTransforms();
    EXPECT_EQ(car.CarInFront(), nullptr);
}

TEST_F(CarTest, LaneCheckLooksDownTheNextRoadAtMostNineUnits) {
    struct Case {
        float roadLength;
        float blockerAt;  // centre of a 1-unit box on the lane, along the road
        bool clear;
    };
    const Case cases[] = {
        {20, 8.4f, false},  // box from 7.9 to 8.9: within 9
        {20, 9.6f, true},   // box from 9.1: beyond the ray
        {6, 5.4f, false},
        {6, 6.6f, true},  // past the next centre
    };
    for (const Case& c : cases) {
        World w;
        Net net(w);
        net.Add("c", {0, 0, 0}).Add("n", {c.roadLength, 0, 0}).Road("c", "n");
        Car& car = MakeCar(w, {0, 0, -20});
        car.m_curCr.Set(net["c"]);
        car.m_nextCr.Set(net["n"]);
        // The lane is one unit to the right of the road, one unit up: z = -1 looking along +x.
        Car& blocker = MakeCar(w, {c.blockerAt, 0.5f, -1}, {0, 0, 1}, "blocker");
        blocker.Object().GetComponent<BoxCollider>()->m_size = {1, 1, 1};
        blocker.Object().GetComponent<BoxCollider>()->m_center = {0, 0, 0};
        EXPECT_EQ(car.CanMakeTurn(), c.clear) << c.roadLength << " " << c.blockerAt;
        EXPECT_NEAR(net["c"]->m_myCenterPoint->Forward().x, 1, 1e-5f);  // the marker now faces the road
    }
    // A car's own body in the lane does not block it.
    Net net(world);
    net.Add("c", {0, 0, 0}).Add("n", {20, 0, 0}).Road("c", "n");
    Car& self = MakeCar(world, {4, 0, 0}, {1, 0, 0});  // its body rides in the lane
    self.m_curCr.Set(net["c"]);
    self.m_nextCr.Set(net["n"]);
    EXPECT_TRUE(self.CanMakeTurn());
}

TEST_F(CarTest, MovesTowardItsPointsAndFinishesTheTurn) {
    Car& car = MakeCar(world, {0, 0, 0}, {0, 0, 1});
    car.m_carState = CarState::makeTurn;
    car.m_carData.m_curSpeed = 5;
    car.m_carData.m_movePoints = {{0, 0, 1}, {1, 0, 2}, {1, 0, 12}};
    car.Move(0.1f);  // half a unit: not there yet
    EXPECT_NEAR(car.Object().Position().z, 0.5f, 1e-5f);
    EXPECT_EQ(car.m_carData.m_movePoints.size(), 3u);
    car.Move(0.1f);  // never past the point
    EXPECT_EQ(car.Object().Position(), Vec3(0, 0, 1));
    EXPECT_EQ(car.m_carData.m_movePoints.size(), 2u);
    EXPECT_EQ(car.m_carState, CarState::makeTurn);
    car.Move(1);  // reaches (1, 0, 2): only the next centre is left
    EXPECT_EQ(car.m_carData.m_movePoints.size(), 1u);
    EXPECT_EQ(car.m_carState, CarState::move);
}

TEST_F(CarTest, BezierPoints) {
    const Vec3 p0{0, 0, 0}, p1{0, 0, 2}, p2{2, 0, 4}, p3{4, 0, 4};
    EXPECT_EQ(Bezier::GetPoint(p0, p1, p2, p3, -1), p0);
    EXPECT_EQ(Bezier::GetPoint(p0, p1, p2, p3, 2), p3);
    const Vec3 mid = Bezier::GetPoint(p0, p1, p2, p3, 0.5f);
    EXPECT_NEAR(mid.x, (3 * 2 + 4) / 8.0f, 1e-6f);  // (p0 + 3 p1 + 3 p2 + p3) / 8
    EXPECT_NEAR(mid.z, (3 * 2 + 3 * 4 + 4) / 8.0f, 1e-6f);
}

// A car south of a crossroad of radius 4 turning toward a crossroad east of it.
TEST_F(CarTest, TurnPathFromTheSouthFaceToTheEastFace) {
    Net net(world);
    net.Add("s", {0, 0, -30}).Add("x", {0, 0, 0}).Add("e", {30, 0, 0}).Add("far", {60, 0, 0});
    net.Link("x", {"s", "e"}).Link("e", {"x", "far"});
    Car& car = MakeCar(world, {0, 0, -5});
    car.m_curCr.Set(net["s"]);
    car.m_nextCr.Set(net["x"]);
    car.m_carState = CarState::move;
    car.onEnterTurn(*net["x"]->Volume());

    EXPECT_EQ(car.m_carState, CarState::none);
    EXPECT_EQ(car.PrefCr(), net["s"]);
    EXPECT_EQ(car.CurCr(), net["x"]);
    EXPECT_EQ(car.NextCr(), net["e"]);
    const auto& points = car.m_carData.m_movePoints;
    ASSERT_EQ(points.size(), 26u);
    // p0 = (0, 0, -4) on the south face, p1 two units in, p2 = (2, 0, 0), p3 = (4, 0, 0) on the east face.
    const Vec3 first = Bezier::GetPoint({0, 0, -4}, {0, 0, -2}, {2, 0, 0}, {4, 0, 0}, 0.04f);
    EXPECT_NEAR(glm::distance(points[0], first), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(points[24], Vec3(4, 0, 0)), 0, 1e-5f);
    EXPECT_EQ(points[25], net["e"]->Pos());
    EXPECT_EQ(car.m_carData.m_crDirFrom, Vec3(0, 0, -1));  // back
    EXPECT_EQ(car.m_carData.m_crDirTo, Vec3(1, 0, 0));     // right
    EXPECT_TRUE(Crossroad::CarMakeRightTurn(car.m_carData.m_crDirFrom, car.m_carData.m_crDirTo));
}

TEST_F(CarTest, SidesNearTheCentreKeepTheirValue) {
    struct Case {
        Vec3 carPos;
        Vec3 expectedFrom;
    };
    const Vec3 keep{7, 7, 7};
    const Case cases[] = {
        {{0, 0, -9}, {0, 0, -1}}, {{0, 0, 9}, {0, 0, 1}},    {{-9, 0, 0}, {-1, 0, 0}},
        {{9, 0, 0}, {1, 0, 0}},   {{-9, 0, -9}, {-1, 0, 0}},  // x decides over z
        {{0.1f, 0, 0.1f}, keep},                              // inside the box, near the centre: unchanged
    };
    for (const Case& c : cases) {
        World w;
        Net net(w);
        net.Add("x", {0, 0, 0}).Add("e", {30, 0, 0});
        Car& car = MakeCar(w, c.carPos);
        car.m_nextCr.Set(net["e"]);
        car.m_carData.m_crDirFrom = keep;
        car.CrDirMove(*net["x"]->Volume());
        EXPECT_EQ(car.m_carData.m_crDirFrom, c.expectedFrom) << c.carPos.x << "," << c.carPos.z;
    }
}

TEST_F(CarTest, InitHeadsForTheNextCrossroad) {
    Net net(world);
    net.Add("a", {0, 0, 0}).Add("b", {30, 0, 0}).Road("a", "b");
    Car& car = MakeCar(world, {2, 0, 0}, {1, 0, 0});
    car.m_carData.m_curSpeed = 3;
    car.m_carData.m_crDirTo = {1, 0, 0};
    car.Init(net["a"], net["b"]);
    EXPECT_EQ(car.m_carState, CarState::move);
    EXPECT_EQ(car.CurSpeed(), 0);
    EXPECT_EQ(car.m_carData.m_crDirTo, Vec3(0));
    EXPECT_EQ(car.m_carData.m_movePoints, (std::vector<Vec3>{{30, 0, 0}}));
    EXPECT_GE(car.m_startSpeed, 4);
    EXPECT_LE(car.m_startSpeed, 10);
    EXPECT_EQ(car.PrefCr(), nullptr);
}

TEST_F(CarTest, AnEmptyPointListInsideACrossroadPicksANewWay) {
    Net net(world);
    net.Add("s", {0, 0, -30}).Add("x", {0, 0, 0}).Add("e", {30, 0, 0}).Add("far", {60, 0, 0});
    net.Link("s", {"x"}).Link("x", {"s", "e"}).Link("e", {"x", "far"}).Link("far", {"e", "s"});
    // Inside x's volume, heading for e, with no points left.
    Car& car = MakeCar(world, {0, 0, -3});
    car.m_curCr.Set(net["x"]);
    car.m_nextCr.Set(net["e"]);
    car.m_carState = CarState::move;
    for (int i = 0; i < 3; ++i) world.Frame(0.02f);
    EXPECT_EQ(car.PrefCr(), net["x"]);
    EXPECT_EQ(car.CurCr(), net["e"]);
    EXPECT_EQ(car.NextCr(), net["far"]);
    EXPECT_FALSE(car.m_carData.m_movePoints.empty());
    EXPECT_EQ(car.m_carState, CarState::move);  // the stay handler leaves the state alone
}

}  // namespace
}  // namespace vb::test
