// The truck's route planner: which routes it finds, how it breaks ties, and what it remembers.
#include <gtest/gtest.h>

#include "ReferencePlanner.h"
#include "TrafficFixtures.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "traffic/RoadManager.h"

namespace vb::test {
namespace {

class RoutePlannerTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterForTrafficTests(); }

    RoadManager& Planner(World& w, Crossroad* first) {
        auto& rm = w.CreateObject("roads").AddComponent<RoadManager>();
        rm.m_firstPoint.Set(first);
        return rm;
    }
    static std::string Stored(const char* key) { return PrefStore::Instance().GetString(key, "<none>"); }

    World world;
};

TEST_F(RoutePlannerTest, FinalNodeRules) {
    const Vec3 p{0, 0, 0}, n{20, 0, 0};
    auto at = [](float dist, float degrees) {
        return Vec3{dist * std::cos(degrees * kDeg2Rad), 0, dist * std::sin(degrees * kDeg2Rad)};
    };
    struct Case {
        const char* name;
        Vec3 target;
        bool final;
    };
    const Case cases[] = {
        {"on the road", {12, 0, 0}, true},
        {"exactly at the node", n, true},
        {"beyond the node", {21, 0, 0}, false},
        {"within 18 degrees", at(15, 17), true},
        {"beyond 18 degrees far from the start", at(15, 19), false},
        {"45 degrees, 8 units from the start", at(8, 45), true},
        {"45 degrees, 10 units from the start", at(10, 45), false},
        {"59 degrees near the start", at(8, 59), true},
        {"61 degrees near the start", at(8, 61), false},
        {"exactly at the start", p, false},
        {"heights are ignored by the angle", {12, 3, 0}, true},
        {"but not by the length", {12, 30, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(RoadManager::IsFinal(p, n, c.target), c.final) << c.name;
}

TEST_F(RoutePlannerTest, TargetOnTheFirstRoad) {
    Net net(world);
    net.Add("s", {0, 0, 0}).Add("n", {30, 0, 0}).Add("m", {60, 0, 0}).Road("s", "n").Road("n", "m");
    RoadManager& rm = Planner(world, net["s"]);
    std::vector<Vec3> path;
    EXPECT_FLOAT_EQ(rm.FindPath({10, 0, 0}, 8, path), 10);
    EXPECT_EQ(path, (std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}}));
    EXPECT_EQ(Stored("route_next"), "n");
    EXPECT_EQ(Stored("route_last"), "s");

    // A target exactly on a crossroad ends at the target; the segment is the road that reached it.
    PrefStore::Instance().DeleteAll();
    EXPECT_FLOAT_EQ(rm.FindPath({60, 0, 0}, 8, path), 60);
    EXPECT_EQ(path, (std::vector<Vec3>{{0, 0, 0}, {30, 0, 0}, {60, 0, 0}}));
    EXPECT_EQ(Stored("route_next"), "m");
    EXPECT_EQ(Stored("route_last"), "n");
}

TEST_F(RoutePlannerTest, EqualRoutesGoToTheFirstFoundDepthFirst) {
    struct Case {
        std::initializer_list<std::string> startWays;
        const char* via;
    };
    for (const Case& c : {Case{{"a", "b"}, "a"}, Case{{"b", "a"}, "b"}}) {
        World w;
        Net net(w);
        // A square: two routes of 60 units to t.
        net.Add("s", {0, 0, 0}).Add("a", {30, 0, 0}).Add("b", {0, 0, 30}).Add("t", {30, 0, 30});
        net.Link("s", c.startWays).Link("a", {"s", "t"}).Link("b", {"s", "t"}).Link("t", {"a", "b"});
        std::vector<Vec3> path;
        EXPECT_FLOAT_EQ(Planner(w, net["s"]).FindPath({30, 0, 30}, 8, path), 60);
        ASSERT_EQ(path.size(), 3u);
        EXPECT_EQ(path[1], net[c.via]->Pos());
        EXPECT_EQ(Stored("route_last"), c.via);
    }
}

TEST_F(RoutePlannerTest, RemembersTheSegmentAndPrefersTheLastPointOnTies) {
    Net net(world);
    // l and n are the remembered segment; q lies equally far from both; r is nearer to n.
    net.Add("first", {-60, 0, 0})
        .Add("l", {0, 0, 0})
        .Add("n", {30, 0, 0})
        .Add("q", {15, 0, 30})
        .Add("r", {45, 0, 30});
    net.Road("first", "l").Road("l", "n").Road("l", "q").Road("n", "q").Road("n", "r");
    RoadManager& rm = Planner(world, net["first"]);
    rm.WriteLastPointsData("n", "l");
    std::vector<Vec3> path;
    rm.FindPath(net["q"]->Pos(), 8, path);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), net["l"]->Pos());  // a tie: the last point's tree wins
    EXPECT_EQ(Stored("route_next"), "q");
    EXPECT_EQ(Stored("route_last"), "l");

    rm.WriteLastPointsData("n", "l");
    rm.FindPath(net["r"]->Pos(), 8, path);
    EXPECT_EQ(path.front(), net["n"]->Pos());  // shorter from the next point
}

TEST_F(RoutePlannerTest, StoredPointsStandInForEachOther) {
    struct Case {
        const char* next;
        const char* last;
        const char* start;  // where the route begins
    };
    const Case cases[] = {
        {"ghost", "b", "b"},     {"b", "ghost", "b"},
        {"ghost", "ghost", "s"},  // neither is in the scene: back to the first point
        {"", "b", "s"},           // one of them never written: the first point
        {"a", "a", "a"},
    };
    for (const Case& c : cases) {
        World w;
        Net net(w);
        net.Add("s", {0, 0, 0}).Add("a", {30, 0, 0}).Add("b", {60, 0, 0}).Add("t", {90, 0, 0});
        net.Road("s", "a").Road("a", "b").Road("b", "t");
        RoadManager& rm = Planner(w, net["s"]);
        rm.WriteLastPointsData(c.next, c.last);
        std::vector<Vec3> path;
        rm.FindPath({80, 0, 0}, 8, path);
        ASSERT_FALSE(path.empty()) << c.next << "/" << c.last;
        EXPECT_EQ(path.front(), net[c.start]->Pos()) << c.next << "/" << c.last;
    }
}

TEST_F(RoutePlannerTest, NoPathBeyondTheDepth) {
    Net net(world);
    for (int i = 0; i < 12; ++i) net.Add("c" + std::to_string(i), {30.0f * static_cast<float>(i), 0, 0});
    for (int i = 0; i + 1 < 12; ++i) net.Road("c" + std::to_string(i), "c" + std::to_string(i + 1));
    RoadManager& rm = Planner(world, net["c0"]);
    std::vector<Vec3> path{{1, 2, 3}};
    LogCapture log;
    // Nine roads are the most a route may have: the target on the tenth is out of reach.
    EXPECT_EQ(rm.FindPath({30 * 10 - 5, 0, 0}, 8, path), 0);
    EXPECT_TRUE(log.Contains("No Path"));
    EXPECT_EQ(path, (std::vector<Vec3>{{1, 2, 3}}));
    EXPECT_FALSE(PrefStore::Instance().HasKey("route_next"));
    EXPECT_FLOAT_EQ(rm.FindPath({30 * 9 - 5, 0, 0}, 8, path), 30 * 9 - 5);
    EXPECT_EQ(path.size(), 10u);
}

TEST_F(RoutePlannerTest, MissingNeighbourIsReportedAndSkipped) {
    Net net(world);
    net.Add("s", {0, 0, 0}).Add("a", {30, 0, 0}).Add("t", {60, 0, 0});
    net.Link("s", {"", "a"}).Link("a", {"s", "", "t"}).Link("t", {"a"});
    LogCapture log;
    std::vector<Vec3> path;
    EXPECT_FLOAT_EQ(Planner(world, net["s"]).FindPath({50, 0, 0}, 8, path), 50);
    EXPECT_TRUE(log.Contains("NO WAYSs"));
    EXPECT_TRUE(log.Contains("NO WAYSa"));
}

TEST_F(RoutePlannerTest, ParkingZonesOnlyAsTheFirstStep) {
    Net net(world);
    // s - z - t, with z a parking zone; and s - a - z2 - t2 with z2 a zone below the root.
    net.Add("s", {0, 0, 0}).Add("z", {30, 0, 0}).Add("t", {60, 0, 0});
    net.Add("a", {0, 0, 30}).Add("z2", {0, 0, 60}).Add("t2", {0, 0, 90});
    net.Road("s", "z").Road("z", "t").Road("s", "a").Road("a", "z2").Road("z2", "t2");
    net.Parking("z").Parking("z2");
    RoadManager& rm = Planner(world, net["s"]);
    std::vector<Vec3> path;
    EXPECT_FLOAT_EQ(rm.FindPath({50, 0, 0}, 8, path), 50);  // out of the start through the zone
    PrefStore::Instance().DeleteAll();
    EXPECT_EQ(rm.FindPath({0, 0, 50}, 8, path), 0);  // the road into z2 is never taken
    EXPECT_EQ(rm.FindPath({0, 0, 80}, 8, path), 0);
}

TEST_F(RoutePlannerTest, MemorySurvivesARestart) {
    TempFolder folder;
    auto city = [](World& w) {
        auto net = std::make_unique<Net>(w);
        net->Add("s", {0, 0, 0}).Add("a", {30, 0, 0}).Add("b", {60, 0, 0}).Add("c", {60, 0, 30});
        net->Road("s", "a").Road("a", "b").Road("b", "c");
        return net;
    };
    {
        World w;
        ASSERT_TRUE(PrefStore::Instance().Open(folder.Path()));
        auto net = city(w);
        std::vector<Vec3> path;
        Planner(w, (*net)["s"]).FindPath({50, 0, 0}, 8, path);
        EXPECT_EQ(path.front(), (*net)["s"]->Pos());
    }
    {
        World w;
        ASSERT_TRUE(PrefStore::Instance().Open(folder.Path()));
        auto net = city(w);
        std::vector<Vec3> path;
        // The truck stands between a and b: the next drive starts from there, not from s.
        EXPECT_FLOAT_EQ(Planner(w, (*net)["s"]).FindPath({60, 0, 20}, 8, path), 20);
        EXPECT_EQ(path, (std::vector<Vec3>{(*net)["b"]->Pos(), {60, 0, 20}}));
        EXPECT_EQ(Stored("route_next"), "c");
        EXPECT_EQ(Stored("route_last"), "b");
    }
}

// The fast search against a literal transcription of the planner, over a grid with loops, missing roads,
// parking zones and targets everywhere.
TEST_F(RoutePlannerTest, MatchesTheExhaustiveTreeEverywhere) {
    constexpr int kSide = 6;
    constexpr float kBlock = 30;
    Net net(world);
    auto name = [](int x, int z) { return "g" + std::to_string(x) + "_" + std::to_string(z); };
    for (int x = 0; x < kSide; ++x)
        for (int z = 0; z < kSide; ++z)
            net.Add(name(x, z), {kBlock * static_cast<float>(x), 0, kBlock * static_cast<float>(z)});
    Random& rnd = world.Rand();
    for (int x = 0; x < kSide; ++x)
        for (int z = 0; z < kSide; ++z) {
            if (x + 1 < kSide && rnd.Range(0, 6) != 0) net.Road(name(x, z), name(x + 1, z));
            if (z + 1 < kSide && rnd.Range(0, 6) != 0) net.Road(name(x, z), name(x, z + 1));
        }
    net.Parking(name(2, 3)).Parking(name(4, 1));
    RoadManager& rm = Planner(world, net[name(0, 0)]);
    ReferencePlanner reference;
    int found = 0;
    for (int i = 0; i < 60; ++i) {
        const Vec3 target{rnd.Range(0.0f, kBlock * (kSide - 1)), 0, rnd.Range(0.0f, kBlock * (kSide - 1))};
        const int depth = rnd.Range(3, 8);
        Crossroad* a = net[name(rnd.Range(0, kSide), rnd.Range(0, kSide))];
        Crossroad* b = net[name(rnd.Range(0, kSide), rnd.Range(0, kSide))];
        const WayContainer fast = rm.FindPath(a, target, depth);
        const ReferenceWay slow = reference.Plan({a}, target, depth);
        ExpectSameWay(fast, slow, i);
        rm.WriteLastPointsData(b->GetGuidID(), a->GetGuidID());
        const WayContainer fast2 = rm.FindPathFromLastPoint(target, depth);
        const ReferenceWay slow2 = reference.Plan({a, b}, target, depth);
        ExpectSameWay(fast2, slow2, i);
        found += slow.found;
    }
    EXPECT_GT(found, 20);  // the comparison covered real routes, not only misses
}

}  // namespace
}  // namespace vb::test
