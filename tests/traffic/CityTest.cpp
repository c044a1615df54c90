// The test city as a whole: its network, the car shop, respawning after a restart, and cars that keep
// driving.
#include <gtest/gtest.h>

#include <map>

#include "TrafficFixtures.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "traffic/CarShop.h"
#include "traffic/CarSpawner.h"
#include "traffic/RoadManager.h"
#include "traffic/RoadProc.h"
#include "traffic/StopPoint.h"

namespace vb::test {
namespace {

class CityTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterForTrafficTests(); }
    static int Stored(const std::string& key) { return PrefStore::Instance().GetInt(key, 0); }
};

TEST_F(CityTest, NetworkAsAuthored) {
    World world;
    City city(world);
    ASSERT_TRUE(city.Loaded());
    EXPECT_EQ(city["E"]->GetCrossroadWaysCount(), 4);
    EXPECT_EQ(city["B"]->GetCrossroadWaysCount(), 3);
    EXPECT_EQ(city["D"]->GetCrossroadWaysCount(), 2);
    EXPECT_EQ(city["E"]->Pos(), Vec3(30, 0, 0));
    EXPECT_EQ(city["E"]->GetGuidID(), "cr-E");
    EXPECT_EQ(city["E"]->GetNextCrByDir({0, 0, 1}), city["B"]);
    // A parking place gets its slot when it is created.
    const StopPoint* slot = city["P"]->Object().GetComponent<StopPoint>();
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->Empty());
    EXPECT_EQ(city["E"]->Object().GetComponent<StopPoint>(), nullptr);
}

TEST_F(CityTest, TheTruckIsRoutedThroughTheCity) {
    World world;
    City city(world);
    city.Roads().ResetScene();  // locked streets are planned through all the same
    RoadManager& planner = *city.Roads().GetRoadManager();
    EXPECT_EQ(planner.GetFirstPointPos(), Vec3(0, 0, 0));
    std::vector<Vec3> path;
    // From D to the middle of B-C: by E and by A both take 85 units; depth first, E comes first.
    EXPECT_FLOAT_EQ(planner.FindPath({45, 0, 40}, 8, path), 85);
    EXPECT_EQ(path, (std::vector<Vec3>{{0, 0, 0}, {30, 0, 0}, {30, 0, 40}, {45, 0, 40}}));
    EXPECT_EQ(PrefStore::Instance().GetString("route_next"), "cr-C");
    EXPECT_EQ(PrefStore::Instance().GetString("route_last"), "cr-B");
    // The parking place is never driven through.
    EXPECT_FLOAT_EQ(planner.FindPath({30, 0, -10}, 8, path), 0);
}

TEST_F(CityTest, BoughtCarsAreCountedAndRespawnedOverOpenedStreets) {
    TempFolder folder;
    {
        World world;
        ASSERT_TRUE(PrefStore::Instance().Open(folder.Path()));
        City city(world);
        city.Roads().ResetScene();
        EXPECT_TRUE(city.Cars().empty());  // nothing bought yet
        city.Roads().EnableNext();
        city.Roads().EnableNext();
        CarShop& shop = city.Shop();
        shop.SpawnCar(0);
        std::vector<Car*> cars = city.Cars();
        ASSERT_EQ(cars.size(), 1u);
        EXPECT_EQ(cars[0]->Object().Position(), city["E"]->Pos());
        EXPECT_NEAR(cars[0]->Object().Forward().x, -1, 1e-5f);  // toward D
        EXPECT_EQ(cars[0]->NextCr(), city["D"]);
        EXPECT_EQ(city["D"]->GetCarAmountOnRoad(city["E"]), 1);
        EXPECT_EQ(cars[0]->Object().Parent(), shop.Object().Parent());

        LogCapture log;
        shop.SpawnCar(1);  // an empty slot
        shop.SpawnCar(7);  // beyond the list
        EXPECT_TRUE(log.Contains("NO CAR # 1"));
        EXPECT_TRUE(log.Contains("NO CAR # 7"));
        EXPECT_EQ(city.Cars().size(), 1u);
        for (int i = 0; i < 4; ++i) shop.SpawnCar(2);
        EXPECT_EQ(Stored("shop_0"), 1);
        EXPECT_EQ(Stored("shop_1"), 1);  // paid for, so counted
        EXPECT_EQ(Stored("shop_7"), 1);
        EXPECT_EQ(Stored("shop_2"), 4);
    }
    World world;
    ASSERT_TRUE(PrefStore::Instance().Open(folder.Path()));
    City city(world);
    LogCapture log;
    city.Roads().ResetScene();
    EXPECT_TRUE(log.Contains("NO CAR # 1"));
    // Five cars over the spawn crossroads of both streets (each crossroad once), on the roads out of them;
    // a car whose crossroad has no way on is not placed.
    std::vector<Car*> cars = city.Cars();
    EXPECT_GE(cars.size(), 3u);
    EXPECT_LE(cars.size(), 5u);
    for (Car* car : cars) {
        EXPECT_TRUE(car->CurCr()->IsActive());
        EXPECT_TRUE(car->NextCr()->IsActive());
        const Vec3 along = car->Object().Position() - car->CurCr()->Pos();
        const Vec3 road = car->NextCr()->Pos() - car->CurCr()->Pos();
        EXPECT_NEAR(glm::length(glm::cross(along, glm::normalize(road))), 0, 1e-3f) << "off its road";
        EXPECT_GT(glm::dot(along, road), 0);
        EXPECT_EQ(car->m_carState, CarState::move);
    }
    for (size_t i = 0; i < cars.size(); ++i)
        for (size_t j = i + 1; j < cars.size(); ++j)
            EXPECT_GT(glm::distance(cars[i]->Object().Position(), cars[j]->Object().Position()), 1)
                << "two cars start on one spot";
}

TEST_F(CityTest, OnlyOpenedStreetsGetCars) {
    TempFolder folder;
    World world;
    ASSERT_TRUE(PrefStore::Instance().Open(folder.Path()));
    PrefStore::Instance().SetInt("road_index", 1);
    PrefStore::Instance().SetInt("shop_0", 12);
    City city(world);
    city.Roads().ResetScene();
    std::vector<Car*> cars = city.Cars();
    EXPECT_FALSE(cars.empty());
    for (Car* car : cars) {
        EXPECT_TRUE(car->CurCr()->Object().IsChildOf(city.Street(0)));
        EXPECT_TRUE(car->NextCr()->Object().IsChildOf(city.Street(0)));
    }
}

TEST_F(CityTest, ASpawnerStartsItsCarsWhenItsBuildingIsCompleted) {
    World world;
    City city(world);
    city.Roads().ResetScene();
    city.Roads().EnableNext();
    auto* spawner = world.Find("garage")->GetComponent<CarSpawner>();
    Car* parked = world.Find("garage/parked_1")->GetComponent<Car>();
    spawner->ExecuteComplited();  // found complete at start: the cars stay parked
    EXPECT_EQ(parked->m_carState, CarState::none);
    spawner->Execute();
    EXPECT_EQ(parked->m_carState, CarState::move);
    EXPECT_EQ(world.Find("garage/parked_2")->GetComponent<Car>()->m_carState, CarState::move);
    EXPECT_EQ(Stats::Instance().cars(), 2);
    EXPECT_EQ(city["E"]->GetCarAmountOnRoad(city["F"]), 1);  // C is locked: E is the only road out
    for (int i = 0; i < 300; ++i) world.Frame(1.0f / 30);
    // Authored speed, authored points; at their end the cars stay where they are.
    EXPECT_NEAR(glm::distance(parked->Object().Position(), Vec3(70, 0, 0)), 0, 0.1f);
    EXPECT_TRUE(parked->m_carData.m_movePoints.empty());
}

// Cars bought one after another drive the city for two minutes: nobody gets stuck, the parking place is
// used, and every crossroad lets its cars out again.
TEST_F(CityTest, TrafficKeepsFlowing) {
    World world{WorldOptions{3}};
    City city(world);
    PrefStore::Instance().SetInt("road_index", 2);
    city.Roads().ResetScene();
    constexpr float kFrame = 1.0f / 30;
    constexpr int kCars = 6;
    std::map<Car*, Vec3> lastSeen;
    std::map<Car*, float> stillSince;
    bool parkingUsed = false;
    float longestStill = 0;
    for (int frame = 0; frame < 30 * 120; ++frame) {
        if (frame % 90 == 0 && static_cast<int>(city.Cars().size()) < kCars)
            city.Shop().SpawnCar(frame / 90 % 2 == 0 ? 0 : 2);
        world.Frame(kFrame);
        const float now = world.Time().time();
        for (Car* car : city.Cars()) {
            const Vec3 pos = car->Object().Position();
            if (!lastSeen.count(car) || glm::distance(lastSeen[car], pos) > 0.5f) {
                lastSeen[car] = pos;
                stillSince[car] = now;
            }
            longestStill = std::max(longestStill, now - stillSince[car]);
            ASSERT_LT(std::abs(pos.x - 30), 45) << "a car left the city";
            ASSERT_LT(std::abs(pos.z - 10), 45) << "a car left the city";
        }
        if (!city["P"]->Object().GetComponent<StopPoint>()->Empty()) parkingUsed = true;
    }
    EXPECT_EQ(city.Cars().size(), static_cast<size_t>(kCars));
    EXPECT_LT(longestStill, 20) << "a car stood still for too long";
    EXPECT_TRUE(parkingUsed);
}

}  // namespace
}  // namespace vb::test
