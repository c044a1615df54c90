// Spreading bought cars over the streets.
#include <gtest/gtest.h>

#include <map>

#include "TrafficFixtures.h"
#include "scenefile/SceneFile.h"
#include "traffic/TrafficHandler.h"

namespace vb::test {
namespace {

// The keys CarA and CarB are for lookup, while the objects made carry the names car_a and car_b,
// by which a test counts them. Nothing has no Car component, for the case where placing must fail.
constexpr const char* kTemplates = R"({ "templates": {
  "CarA": { "name": "car_a", "tag": "Car", "components": [ { "type": "Car" } ] },
  "CarB": { "name": "car_b", "tag": "Car", "components": [ { "type": "Car" } ] },
  "Nothing": { "name": "nothing" } } })";

class PopulationTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterForTrafficTests();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its templates or with a null handler.
        ASSERT_TRUE(LoadSceneText(world, kTemplates, "cars.json").ok);
        // The handler sits one level below "city", so that cars placed beside it can be told from
        // cars placed at the root.
        handler = &world.CreateObject("traffic", &world.CreateObject("city")).AddComponent<TrafficHandler>();
    }
    const Template* Tpl(const char* name) { return world.Service<TemplateLibrary>().Find(name); }
    // Tests compare the result index by index, so they rely on cars coming back in the order they
    // were placed.
    std::vector<Car*> Cars() { return world.FindObjectsOfType<Car>(); }
    // The distance of `car` from `from` along the road toward `to`.
    static float Along(const Car& car, const Crossroad& from, const Crossroad& to) {
        // This projects the car's offset onto the road's direction: with the road along x, a car
        // at x = 17 gives 17. A sideways offset does not show, and the two crossroads must not
        // share a position, or the direction cannot be normalised.
        return glm::dot(car.Object().Position() - from.Pos(), glm::normalize(to.Pos() - from.Pos()));
    }

    World world{WorldOptions{5}};
    TrafficHandler* handler = nullptr;
};

TEST_F(PopulationTest, FewerCarsThanSpawnPointsGoOneByOne) {
    Net net(world);
    std::vector<Crossroad*> spawns;
    // Each spawn crossroad c has a single way out, to d, and d leads on to e, so d is no dead end.
    // That leaves one possible road for each car.
    for (int i = 0; i < 10; ++i) {
        const std::string c = "c" + std::to_string(i), d = "d" + std::to_string(i),
                          e = "e" + std::to_string(i);
        const float x = 100.0f * static_cast<float>(i);
        net.Add(c, {x, 0, 0}).Add(d, {x, 0, 30}).Add(e, {x, 0, 60}).Road(c, d).Road(d, e);
        spawns.push_back(net[c]);
    }
    std::vector<const Template*> cars(3, Tpl("CarA"));
    handler->SpawnCarsByOne(spawns, cars);
    // The handler takes the templates it uses out of the caller's list, so an empty list means
    // that no car was left over.
    EXPECT_TRUE(cars.empty());
    std::vector<Car*> placed = Cars();
    ASSERT_EQ(placed.size(), 3u);
    // Ten crossroads for three cars fit a step of 10 / 3 = 3, rounded down: indexes 0, 3 and 6.
    const char* expected[] = {"c0", "c3", "c6"};
    for (size_t i = 0; i < placed.size(); ++i) {
        const Car& car = *placed[i];
        EXPECT_EQ(car.CurCr()->Object().Name(), expected[i]);
        EXPECT_NEAR(glm::distance(car.Object().Position(), car.CurCr()->Pos()), 2, 1e-5f);
        EXPECT_NEAR(car.Object().Forward().z, 1, 1e-5f);
        // The crossroad ahead keeps the register of cars coming toward it, so the count is asked
        // of NextCr with CurCr as the origin.
        EXPECT_EQ(car.NextCr()->GetCarAmountOnRoad(car.CurCr()), 1);
        EXPECT_EQ(car.Object().Parent(), handler->Object().Parent());
    }
}

TEST_F(PopulationTest, ManyCarsFillTheRoads) {
    Net net(world);
    net.Add("s0", {0, 0, 0}).Add("w0", {30, 0, 0}).Add("w1", {0, 0, 13});
    net.Add("s1", {200, 0, 0}).Add("w2", {250, 0, 0});
    net.Add("s2", {400, 0, 0}).Add("w3", {430, 0, 0}).Add("w4", {400, 0, 20});
    net.Link("s0", {"w0", "w1"}).Link("s1", {"w2"}).Link("s2", {"w3", "w4"});
    net["w3"]->Object().SetActive(false);
    // The roads of s0 and s1 take 3 + 1 + 6 = 10 cars, which uses up the list exactly before s2
    // gets its turn.
    std::vector<const Template*> cars(10, Tpl("CarA"));
    // Ten cars over three spawn crossroads: at most 6 a road.
    handler->SpawnCars({net["s0"], net["s1"], net["s2"]}, cars);
    EXPECT_TRUE(cars.empty());
    std::map<std::string, std::vector<float>> roads;
    for (Car* car : Cars())
        roads[car->CurCr()->Object().Name() + ">" + car->NextCr()->Object().Name()].push_back(
            Along(*car, *car->CurCr(), *car->NextCr()));
    ASSERT_EQ(roads.size(), 3u);
    // 30 units: room for 3, spread up to 13 units short of the far end.
    ASSERT_EQ(roads["s0>w0"].size(), 3u);
    // The usable stretch is 30 - 13 = 17 units, shared by three cars: car k stands at k * 17 / 3,
    // so the last one is at 17 and none is at the crossroad itself.
    EXPECT_NEAR(roads["s0>w0"][0], 17.0f / 3, 1e-4f);
    EXPECT_NEAR(roads["s0>w0"][1], 34.0f / 3, 1e-4f);
    EXPECT_NEAR(roads["s0>w0"][2], 17, 1e-4f);
    // 13 units: no room, one car all the same, at the start.
    ASSERT_EQ(roads["s0>w1"].size(), 1u);
    EXPECT_NEAR(roads["s0>w1"][0], 0, 1e-4f);
    // 50 units: room for 7, capped at 6; the cars run out before s2's roads.
    EXPECT_EQ(roads["s1>w2"].size(), 6u);
    EXPECT_EQ(net["w0"]->GetCarAmountOnRoad(net["s0"]), 3);
    EXPECT_EQ(net["w2"]->GetCarAmountOnRoad(net["s1"]), 6);
}

TEST_F(PopulationTest, CarsLeftOverAreNotSpawnedAndLockedRoadsGetNone) {
    Net net(world);
    net.Add("s0", {0, 0, 0}).Add("w0", {30, 0, 0}).Add("locked", {0, 0, 30});
    net.Add("s1", {200, 0, 0}).Add("w1", {220, 0, 0});
    // The locked road comes first among the ways of s0, so it has to be skipped without giving up
    // the open one after it.
    net.Link("s0", {"locked", "w0"}).Link("s1", {"w1"});
    net["locked"]->Object().SetActive(false);
    std::vector<const Template*> cars(9, Tpl("CarA"));
    handler->SpawnCars({net["s0"], net["s1"]}, cars);
    // Cap 8 a road: w0 takes 3, w1 one; the other five stay unspawned.
    EXPECT_EQ(Cars().size(), 4u);
    for (Car* car : Cars()) EXPECT_NE(car->NextCr(), net["locked"]);
}

TEST_F(PopulationTest, RoadRoom) {
    Net net(world);
    net.Add("a", {0, 0, 0})
        .Add("b", {30, 0, 0})
        .Add("c", {13, 0, 0})
        .Add("d", {0, 0, 17.9f})
        .Add("off", {0, 0, 100});
    net["off"]->Object().SetActive(false);
    // The expected values fit (length - 13) / 5 rounded down: 17 / 5 gives 3 for the road of 30
    // units.
    EXPECT_EQ(TrafficHandler::AmountCarCanSpawn(net["a"], net["b"]), 3);
    EXPECT_EQ(TrafficHandler::AmountCarCanSpawn(net["a"], net["c"]), 0);
    // 17.9 units leave 4.9 after the 13 are taken off, just short of the first place.
    EXPECT_EQ(TrafficHandler::AmountCarCanSpawn(net["a"], net["d"]), 0);
    // At 100 units this road would have ample room by its length; it gets none because its far
    // crossroad is inactive.
    EXPECT_EQ(TrafficHandler::AmountCarCanSpawn(net["a"], net["off"]), 0);
}

TEST_F(PopulationTest, TemplatesAreDrawnWithoutReplacement) {
    Net net(world);
    std::vector<Crossroad*> spawns;
    for (int i = 0; i < 5; ++i) {
        const std::string c = "c" + std::to_string(i), d = "d" + std::to_string(i),
                          e = "e" + std::to_string(i);
        const float x = 100.0f * static_cast<float>(i);
        net.Add(c, {x, 0, 0}).Add(d, {x, 0, 30}).Add(e, {x, 0, 60}).Road(c, d).Road(d, e);
        spawns.push_back(net[c]);
    }
    // There are as many templates as spawn crossroads, so each entry must be used exactly once.
    // Drawing with replacement could give another split, such as four and one. Only the totals are
    // checked, not which car goes where.
    std::vector<const Template*> cars = {Tpl("CarA"), Tpl("CarB"), Tpl("CarA"), Tpl("CarB"), Tpl("CarA")};
    handler->SpawnCars(spawns, cars);
    std::map<std::string, int> made;
    for (Car* car : Cars()) ++made[car->Object().Name()];
    EXPECT_EQ(made["car_a"], 3);
    EXPECT_EQ(made["car_b"], 2);
}

TEST_F(PopulationTest, ATemplateWithoutACarMakesNone) {
    Net net(world);
    net.Add("a", {0, 0, 0}).Add("b", {30, 0, 0}).Road("a", "b");
    EXPECT_EQ(PlaceCar(*Tpl("Nothing"), &world.Root(), {0, 0, 0}, {1, 0, 0}, net["a"], net["b"]), nullptr);
    // Destroyed objects are removed at the flush, so the lookup must come after it to show that
    // the object made from the template did not stay behind.
    world.FlushDestroyed();
    EXPECT_EQ(world.Find("nothing"), nullptr);
    // A failed placing must not leave an entry in the register, which would count as a car on the
    // road from a to b.
    EXPECT_TRUE(net["b"]->m_crs.empty());
}

TEST_F(PopulationTest, NoTwoCarsStartOnOneSpot) {
    // Every leaf's only way on leads to the hub, so every crossroad offers the hub as its spawn crossroad.
    Net net(world);
    net.Add("hub", {0, 0, 0});
    // Roads of 14 units are too short for a queue, so each takes one car per direction: four from
    // the hub and four from the leaves, which matches the eight cars bought.
    const Vec3 leaves[] = {{14, 0, 0}, {-14, 0, 0}, {0, 0, 14}, {0, 0, -14}};
    for (int i = 0; i < 4; ++i)
        net.Add("leaf" + std::to_string(i), leaves[i]).Road("hub", "leaf" + std::to_string(i));
    handler->EnableTrafficOnStreet(&net.Root(), std::vector<const Template*>(8, Tpl("CarA")));
    const std::vector<Car*> placed = Cars();
    // The hub is listed once: one car on each road out of it, then the rest on the roads out of the
    // leaves, so every car bought drives.
    ASSERT_EQ(placed.size(), 8u);
    int fromHub = 0;
    // The comparison adds 1 for a car that starts at the hub and 0 for any other.
    for (const Car* car : placed) fromHub += car->CurCr() == net["hub"];
    EXPECT_EQ(fromHub, 4);
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_GT(glm::distance(placed[i]->Object().Position(), placed[j]->Object().Position()), 1);
}

}  // namespace
}  // namespace vb::test
