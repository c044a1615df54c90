// The choices of the next crossroad: random ways for cars, least-loaded roads for spawners, directions.
#include <gtest/gtest.h>

#include <set>

#include "TrafficFixtures.h"
#include "traffic/Car.h"
#include "traffic/StopPoint.h"

namespace vb::test {
namespace {

class CrossroadTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterForTrafficTests(); }
    World world{WorldOptions{7}};
};

// x stands at the origin; every other crossroad 30 units out along an axis or farther.
Net StarAround(World& world) {
    Net net(world);
    net.Add("x", {0, 0, 0})
        .Add("p", {-30, 0, 0})
        .Add("a", {30, 0, 0})
        .Add("b", {0, 0, 30})
        .Add("c", {0, 0, -30});
    net.Add("k", {0, 0, 60}).Add("k2", {60, 0, 0}).Add("far", {30, 0, 30});
    return net;
}

struct WayCase {
    const char* name;
    std::initializer_list<std::string> ways;                              // neighbours of x
    std::vector<std::pair<std::string, std::vector<std::string>>> links;  // neighbours of the others
    std::vector<std::string> inactive;
    std::vector<std::string> freeParking;
    std::vector<std::string> takenParking;
    std::string prev;                // "" for none
    std::set<std::string> expected;  // "" stands for none
};

TEST_F(CrossroadTest, RandomWayForCars) {
    const std::vector<std::string> through = {"x", "far"};  // a crossroad with a way on beyond x
    const WayCase cases[] = {
        {"bend: the only way is back", {"p"}, {}, {}, {}, {}, "p", {"p"}},
        {"dead ends are dropped", {"p", "a", "b"}, {{"a", {"x"}}, {"b", through}}, {}, {}, {}, "p", {"b"}},
        {"only dead ends: turn back", {"p", "a"}, {{"a", {"x"}}}, {}, {}, {}, "p", {"p"}},
        {"random among the ways on",
         {"p", "a", "b", "c"},
         {{"a", through}, {"b", through}, {"c", through}},
         {},
         {},
         {},
         "p",
         {"a", "b", "c"}},
        {"inactive never chosen",
         {"p", "a", "b"},
         {{"a", through}, {"b", through}},
         {"a"},
         {},
         {},
         "p",
         {"b"}},
        {"inactive neighbour is no way on",
         {"p", "a", "b"},
         {{"a", {"x", "far"}}, {"b", {"x", "k"}}},
         {"far"},
         {},
         {},
         "p",
         {"b"}},
        {"only the first taken parking is excluded",
         {"p", "k", "k2"},
         {{"k", through}, {"k2", through}},
         {},
         {},
         {"k", "k2"},
         "p",
         {"k2"}},
        {"nothing left and no prev", {"a"}, {{"a", {"x"}}}, {}, {}, {}, "", {""}},
    };
    for (const WayCase& c : cases) {
        World w{WorldOptions{11}};
        Net net = StarAround(w);
        net.Link("x", c.ways);
        for (const auto& [from, to] : c.links) {
            net[from]->m_nearbyCrs.clear();
            for (const std::string& n : to) net[from]->m_nearbyCrs.emplace_back(net[n]);
        }
        for (const std::string& n : c.freeParking) net.Parking(n);
        for (const std::string& n : c.takenParking) {
            net.Parking(n);
            net[n]->TakeParking(nullptr);
        }
        for (const std::string& n : c.inactive) net[n]->Object().SetActive(false);
        std::set<std::string> seen;
        for (int i = 0; i < 200; ++i) {
            Crossroad* way =
                net["x"]->GetRandomCrossroadWay(c.prev.empty() ? nullptr : net[c.prev], net["x"], nullptr);
            seen.insert(way ? way->Object().Name() : "");
        }
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}

TEST_F(CrossroadTest, FreeParkingWinsAndIsTakenForTheCar) {
    Net net = StarAround(world);
    // The parking place is a dead end, yet it wins over the road on.
    net.Link("x", {"p", "b", "k"}).Link("b", {"x", "far"}).Link("k", {"x"}).Parking("k");
    SceneObject& carObject = world.CreateObject("car");
    Car* car = &carObject.AddComponent<Car>();
    EXPECT_EQ(net["x"]->GetRandomCrossroadWay(net["p"], net["x"], car), net["k"]);
    const StopPoint* slot = net["k"]->Object().GetComponent<StopPoint>();
    EXPECT_FALSE(slot->Empty());
    EXPECT_EQ(slot->m_curCar.get(), car);
    // Taken now: the next car goes on instead.
    EXPECT_EQ(net["x"]->GetRandomCrossroadWay(net["p"], net["x"], nullptr), net["b"]);
    EXPECT_TRUE(net["x"]->m_crs.empty());  // cars choosing at random register nothing
}

TEST_F(CrossroadTest, LeastLoadedRoad) {
    struct Case {
        const char* name;
        std::vector<int> fromHere;  // cars sent from x toward a, b, c
        std::vector<int> total;     // register sizes of a, b, c
        const char* expected;
    };
    const Case cases[] = {
        {"fewest cars from here, then fewest heading there", {2, 1, 1}, {5, 5, 3}, "c"},
        {"a tie in both goes to the earlier neighbour", {2, 1, 1}, {5, 3, 3}, "b"},
        {"empty roads: the first", {0, 0, 0}, {0, 0, 0}, "a"},
        {"the register size only breaks ties of the load", {1, 0, 2}, {1, 9, 2}, "b"},
    };
    for (const Case& c : cases) {
        World w;
        Net net = StarAround(w);
        const std::vector<std::string> names = {"a", "b", "c"};
        for (size_t i = 0; i < names.size(); ++i) {
            Crossroad* n = net[names[i]];
            for (int k = 0; k < c.fromHere[i]; ++k) n->AddCr(net["x"]);
            for (int k = c.fromHere[i]; k < c.total[i]; ++k) n->AddCr(net["p"]);
        }
        Crossroad* got = net["x"]->GetNextCr({net["a"], net["b"], net["c"]});
        ASSERT_TRUE(got) << c.name;
        EXPECT_EQ(got->Object().Name(), c.expected) << c.name;
    }
}

TEST_F(CrossroadTest, SpawnerChoiceRegistersTheRoad) {
    Net net = StarAround(world);
    net.Link("x", {"a", "b", "c"}).Link("c", {"x", "far"});
    net["a"]->AddCr(net["x"]);
    EXPECT_EQ(net["x"]->GetNextCR(net["b"], nullptr), net["c"]);  // b is passed as the way not to take
    EXPECT_EQ(net["c"]->GetCarAmountOnRoad(net["x"]), 1);
    EXPECT_EQ(net["x"]->GetNextCR(net["b"], nullptr), net["a"]);  // a and c now carry one car each
    EXPECT_EQ(net["a"]->GetCarAmountOnRoad(net["x"]), 2);

    // No active way but the one to avoid: that one it is; a spawn crossroad passing itself registers a
    // car on itself.
    net.Link("x", {"a"});
    net["a"]->Object().SetActive(false);
    EXPECT_EQ(net["x"]->GetNextCR(net["x"], nullptr), net["x"]);
    EXPECT_EQ(net["x"]->GetCarAmountOnRoad(net["x"]), 1);
}

TEST_F(CrossroadTest, SpawnerTakesAFreeParkingWithoutRegistering) {
    Net net = StarAround(world);
    net.Link("x", {"a", "k"}).Parking("k");
    EXPECT_EQ(net["x"]->GetNextCR(nullptr, nullptr), net["k"]);
    EXPECT_TRUE(net["k"]->m_crs.empty());
    EXPECT_FALSE(net["k"]->Object().GetComponent<StopPoint>()->Empty());
    // Taken for no car, it is never offered again: the first parking candidate is dropped.
    EXPECT_EQ(net["x"]->GetNextCR(nullptr, nullptr), net["a"]);
}

TEST_F(CrossroadTest, DirectionAndAccessorsSeeInactiveNeighbours) {
    Net net = StarAround(world);
    net.Link("x", {"a", "b", ""});
    net["a"]->Object().SetActive(false);
    struct Case {
        Vec3 dir;
        const char* expected;  // "" for none
    };
    const Case cases[] = {
        {{1, 0, 0}, "a"},    {{5, 0, 0}, "a"}, {{1, 0, 0.19f}, "a"},  // about 10.8 degrees off
        {{1, 0, 0.21f}, ""},                                          // about 11.9 degrees off
        {{0, 0, 1}, "b"},    {{-1, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        Crossroad* got = net["x"]->GetNextCrByDir(c.dir);
        EXPECT_EQ(got ? got->Object().Name() : "", c.expected) << c.dir.x << "," << c.dir.z;
    }
    EXPECT_EQ(net["x"]->GetCrossroadWaysCount(), 3);
    EXPECT_EQ(net["x"]->GetCrossroadWaysByIndex(0), net["a"]);
    EXPECT_EQ(net["x"]->GetCrossroadWaysByIndex(2), nullptr);
    EXPECT_EQ(net["x"]->GetCrossroadWaysByIndex(3), nullptr);
    EXPECT_EQ(&net["x"]->GetCrossroadWays(), &net["x"]->m_nearbyCrs);
}

TEST_F(CrossroadTest, IdentityComesFromTheBuildingOnTheObject) {
    Net net(world);
    net.Add("with", {0, 0, 0}).Add("without", {10, 0, 0}, 4, false);
    EXPECT_EQ(net["with"]->GetGuidID(), "with");
    EXPECT_EQ(net["without"]->GetGuidID(), "");
}

}  // namespace
}  // namespace vb::test
