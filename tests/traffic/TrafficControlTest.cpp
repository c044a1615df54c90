// Crossroads as traffic lights: who may go, when cars are released, and what leaving does.
#include <gtest/gtest.h>

#include "TrafficFixtures.h"
#include "physics/SphereCollider.h"

namespace vb::test {
namespace {

const Vec3 F{0, 0, 1}, B{0, 0, -1}, R{1, 0, 0}, L{-1, 0, 0};

class TrafficControlTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterForTrafficTests(); }
    World world;
};

struct Inside {
    Vec3 from, to;
    CarState state = CarState::none;
};

TEST_F(TrafficControlTest, AdmissionRule) {
    struct Case {
        const char* name;
        int ways;                    // neighbours of the crossroad
        std::vector<Inside> inside;  // in order of arrival, before the candidate
        Inside candidate;
        bool candidateInside;  // appended after the others, as on entering
        bool admitted;
    };
    const Case cases[] = {
        {"nobody inside", 4, {}, {B, F}, false, false},
        {"alone inside", 4, {}, {B, F}, true, true},
        {"head-on past the first car", 4, {{B, F}}, {F, B}, true, true},
        {"crossing the first car's path", 4, {{B, F}}, {L, R}, true, false},
        {"same exit as a car inside", 4, {{B, F}}, {L, F}, true, false},
        {"right turn", 4, {{B, F}}, {F, L}, true, true},
        {"right turn into a taken exit", 4, {{B, F}}, {R, F}, true, false},
        {"first car released: everyone goes", 4, {{B, F, CarState::waitTurn}}, {L, F}, true, true},
        {"three-way crossroad", 3, {{B, F}}, {L, R}, true, false},
        {"bend: every car goes", 2, {{B, F}}, {L, R}, true, true},
        {"bend: but not through a taken exit", 2, {{B, F}}, {L, F}, true, false},
        {"the first car is no head-on partner of itself", 4, {}, {B, F}, true, true},
    };
    for (const Case& c : cases) {
        World w;
        Net net(w);
        net.Add("x", {0, 0, 0});
        for (int i = 0; i < c.ways; ++i)
            net.Add("n" + std::to_string(i), {30.0f * static_cast<float>(i + 1), 0, 0})
                .Road("x", "n" + std::to_string(i));
        Crossroad& x = *net["x"];
        float z = 100;
        auto make = [&](const Inside& in) {
            Car& car = MakeCar(w, {0, 0, z += 10});
            car.m_carData.m_crDirFrom = in.from;
            car.m_carData.m_crDirTo = in.to;
            car.m_carState = in.state;
            return &car;
        };
        for (const Inside& in : c.inside) x.m_carsOnCr.emplace_back(make(in));
        Car* candidate = make(c.candidate);
        if (c.candidateInside) x.m_carsOnCr.emplace_back(candidate);
        EXPECT_EQ(x.CarCanMove(*candidate), c.admitted) << c.name;
    }
    // Among others the first car has the right of way, and the car crossing its path waits for it. (Were
    // the first car held back too, neither would ever go: a first car is held up when its road was full.)
    World w;
    Net net(w);
    net.Add("x", {0, 0, 0}).Add("a", {30, 0, 0}).Add("b", {0, 0, 30}).Add("c", {-30, 0, 0});
    net.Road("x", "a").Road("x", "b").Road("x", "c");
    Car& first = MakeCar(w, {0, 0, 100});
    first.m_carData = {.m_crDirFrom = B, .m_crDirTo = F};
    Car& second = MakeCar(w, {0, 0, 110});
    second.m_carData = {.m_crDirFrom = L, .m_crDirTo = R};
    net["x"]->m_carsOnCr = {&first, &second};
    EXPECT_TRUE(net["x"]->CarCanMove(first));
    EXPECT_FALSE(net["x"]->CarCanMove(second));
    // A later car into the same lane never holds up an earlier one.
    second.m_carData.m_crDirTo = F;
    EXPECT_TRUE(net["x"]->CarCanMove(first));
    EXPECT_FALSE(net["x"]->CarCanMove(second));
}

TEST_F(TrafficControlTest, TurnsThatMeetInsideTheCrossroadWaitForEachOther) {
    // Sides a car enters and leaves by; B is the south side, so {B, F} drives straight north.
    struct Case {
        const char* name;
        Inside a, b;
        bool cross;
    };
    const Case cases[] = {
        {"one behind the other", {B, F}, {B, L}, false},
        {"head-on straights", {B, F}, {F, B}, false},
        {"straight across straight", {B, F}, {L, R}, true},
        {"two into one lane", {B, F}, {L, F}, true},
        {"right turns of opposite corners", {B, R}, {F, L}, false},
        {"a right turn beside a straight", {B, R}, {F, B}, false},
        {"a left turn across oncoming traffic", {B, L}, {F, B}, true},
        {"the same bend in opposite lanes", {B, R}, {R, B}, true},
        {"turning back", {B, B}, {F, B}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Crossroad::PathsCross(c.a.from, c.a.to, c.b.from, c.b.to), c.cross) << c.name;
        EXPECT_EQ(Crossroad::PathsCross(c.b.from, c.b.to, c.a.from, c.a.to), c.cross)
            << c.name << ", swapped";
    }
    // Only a car turning now holds a turn up.
    Net net(world);
    net.Add("x", {0, 0, 0});
    Car& turning = MakeCar(world, {0, 0, 100});
    turning.m_carData = {.m_crDirFrom = L, .m_crDirTo = R};
    Car& starting = MakeCar(world, {0, 0, 110});
    starting.m_carData = {.m_crDirFrom = B, .m_crDirTo = F};
    net["x"]->m_carsOnCr = {&turning, &starting};
    turning.m_carState = CarState::waitTurn;
    EXPECT_TRUE(net["x"]->TurnIsClear(starting));
    turning.m_carState = CarState::makeTurn;
    EXPECT_FALSE(net["x"]->TurnIsClear(starting));
    turning.m_carState = CarState::move;  // through, on the road beyond
    EXPECT_TRUE(net["x"]->TurnIsClear(starting));
}

// x is a four-way crossroad whose east and west roads lead into a locked street, so cars go straight on.
// The handlers are called by hand; the cars stand outside the volume and do not drive themselves, so only
// the crossroad changes their state.
class CrossingTest : public TrafficControlTest {
protected:
    void SetUp() override {
        TrafficControlTest::SetUp();
        net.Add("x", {0, 0, 0})
            .Add("s", {0, 0, -30})
            .Add("n", {0, 0, 30})
            .Add("e", {30, 0, 0})
            .Add("w", {-30, 0, 0});
        net.Add("ss", {0, 0, -60}).Add("nn", {0, 0, 60});
        net.Link("x", {"s", "n", "e", "w"}).Link("s", {"x", "ss"}).Link("n", {"x", "nn"});
        net["e"]->Object().SetActive(false);
        net["w"]->Object().SetActive(false);
        net["x"]->m_stopDuration = 1.5f;
    }
    // A car on the road from `from`, just short of x, heading for it.
    Car& Arrive(const std::string& from) {
        const Vec3 pos = net[from]->Pos() * (8.0f / 30);
        Car& car = MakeCar(world, pos, -pos);
        car.SetEnabled(false);
        car.m_curCr.Set(net[from]);
        car.m_nextCr.Set(net["x"]);
        car.m_carState = CarState::move;
        return car;
    }
    void Enter(Car& car) { net["x"]->OnContactBegin(ContactWith(car.Object())); }
    void Leave(SceneObject& o) { net["x"]->OnContactEnd(ContactWith(o)); }
    Contact ContactWith(SceneObject& o) { return Contact{net["x"]->Volume(), nullptr, &o}; }
    void RunFor(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) world.Frame(0.05f);
    }

    Net net{world};
};

TEST_F(CrossingTest, AloneIsReleasedAfterTheStopDuration) {
    Car& car = Arrive("s");
    net["x"]->m_crs = {net["s"], net["n"], net["s"]};
    Enter(car);
    EXPECT_EQ(car.m_carState, CarState::none);
    EXPECT_EQ(car.PrefCr(), net["s"]);
    EXPECT_EQ(car.NextCr(), net["n"]);
    EXPECT_EQ(car.m_carData.m_crDirFrom, B);
    EXPECT_EQ(car.m_carData.m_crDirTo, F);
    ASSERT_EQ(net["x"]->m_crs.size(), 2u);  // one car from s arrived
    EXPECT_EQ(net["x"]->m_crs[0].get(), net["n"]);
    EXPECT_EQ(net["x"]->m_carsOnCr.size(), 1u);
    RunFor(1.45f);
    EXPECT_EQ(car.m_carState, CarState::none);
    RunFor(0.1f);
    EXPECT_EQ(car.m_carState, CarState::waitTurn);
}

TEST_F(CrossingTest, OncomingCarsPassEachOther) {
    Car& a = Arrive("s");
    Car& b = Arrive("n");
    Enter(a);
    RunFor(0.5f);
    Enter(b);  // a is not released yet, but b passes it head-on
    EXPECT_EQ(b.m_carData.m_crDirFrom, F);
    EXPECT_EQ(b.m_carData.m_crDirTo, B);
    RunFor(1.1f);
    EXPECT_EQ(a.m_carState, CarState::waitTurn);
    EXPECT_EQ(b.m_carState, CarState::none);
    RunFor(0.5f);
    EXPECT_EQ(b.m_carState, CarState::waitTurn);
}

TEST_F(CrossingTest, LeavingReleasesTheFirstCarWithoutTheRule) {
    Car& a = Arrive("s");
    Enter(a);
    // Two more from the south: they leave north like a, so they wait.
    Car& b = Arrive("s");
    Enter(b);
    Car& c = Arrive("s");
    Enter(c);
    RunFor(2);
    EXPECT_EQ(a.m_carState, CarState::waitTurn);
    EXPECT_EQ(b.m_carState, CarState::none);
    EXPECT_EQ(c.m_carState, CarState::none);
    // A released first car lets every car in, whatever its exit.
    EXPECT_TRUE(net["x"]->CarCanMove(c));

    Leave(a.Object());
    ASSERT_EQ(net["x"]->m_carsOnCr.size(), 2u);
    EXPECT_EQ(net["x"]->m_carsOnCr.front().get(), &b);
    EXPECT_FALSE(net["x"]->CarCanMove(c));  // behind b, into the same lane
    RunFor(1.6f);
    EXPECT_EQ(b.m_carState, CarState::waitTurn);
    EXPECT_EQ(c.m_carState, CarState::none);
}

TEST_F(CrossingTest, OtherBodiesOnlyReleaseWhenTheyLeave) {
    Car& car = Arrive("s");
    car.m_carState = CarState::none;
    net["x"]->m_carsOnCr = {&car};  // inside, held back
    SceneObject& crate = world.CreateObject("crate");
    net["x"]->OnContactBegin(ContactWith(crate));
    net["x"]->OnContactStay(ContactWith(crate));
    EXPECT_EQ(net["x"]->m_carsOnCr.size(), 1u);
    RunFor(2);
    EXPECT_EQ(car.m_carState, CarState::none);
    Leave(crate);
    EXPECT_EQ(net["x"]->m_carsOnCr.size(), 1u);
    RunFor(1.6f);
    EXPECT_EQ(car.m_carState, CarState::waitTurn);
}

TEST_F(CrossingTest, ReleaseOnlyMovesStoppedOrWaitingCars) {
    Car& car = MakeCar(world, {0, 0, 50});
    const std::pair<CarState, CarState> cases[] = {{CarState::none, CarState::waitTurn},
                                                   {CarState::waitTurn, CarState::waitTurn},
                                                   {CarState::move, CarState::move},
                                                   {CarState::makeTurn, CarState::makeTurn}};
    for (auto [before, after] : cases) {
        car.m_carState = before;
        car.onMakeTurn();
        EXPECT_EQ(car.m_carState, after);
    }
}

}  // namespace
}  // namespace vb::test
