// The shipped city's car dealers: the cars on show in front of a dealer stand with their engines running
// until the dealer is finished, then roll out of the showroom. One dealer is a plain building, the other
// is made of member buildings.
#include <gtest/gtest.h>

#include <vector>

#include "TrafficFixtures.h"
#include "app/GameSession.h"
#include "scene/SceneObject.h"
#include "traffic/Car.h"
#include "traffic/CarShop.h"
#include "traffic/CarSpawner.h"
#include "voxel/IVoxObject.h"

namespace vb::test {
namespace {

constexpr float kFrame = 1.0f / 60;

void Play(World& world, float seconds) {
    for (float t = 0; t < seconds; t += kFrame) world.Frame(kFrame);
}

struct Showroom {
    IVoxObject* dealer = nullptr;
    std::vector<Car*> cars;
    std::vector<Vec3> at;
    std::vector<float> speed;
};

std::vector<Showroom> Showrooms(World& world) {
    std::vector<Showroom> out;
    for (CarShop* shop : world.FindObjectsOfType<CarShop>()) {
        Showroom s;
        s.dealer = shop->Object().GetComponent<IVoxObject>();
        if (CarSpawner* spawner = shop->Object().GetComponentInChildren<CarSpawner>())
            for (const auto& child : spawner->Object().Children())
                if (Car* car = child->GetComponent<Car>()) {
                    s.cars.push_back(car);
                    s.at.push_back(car->Object().Position());
                    s.speed.push_back(car->CurSpeed());
                }
        out.push_back(s);
    }
    return out;
}

TEST(Dealers, ShowroomCarsRollOutWhenTheirDealerIsFinished) {
    TempFolder save;
    RunOptions options;
    options.saveDir = save.Path().string();
    GameSession session(options);
    ASSERT_TRUE(session.Start(/*silent=*/true));
    World& world = session.GetWorld();
    std::vector<Showroom> rooms = Showrooms(world);
    ASSERT_EQ(rooms.size(), 2u);
    Play(world, 2);
    for (const Showroom& room : rooms) {
        ASSERT_NE(room.dealer, nullptr);
        ASSERT_FALSE(room.dealer->IsCompleted());
        ASSERT_EQ(room.cars.size(), 2u) << room.dealer->Object().Path();
        for (size_t k = 0; k < room.cars.size(); ++k) {
            EXPECT_EQ(room.cars[k]->Object().Position(), room.at[k]) << "on show, not driving";
            EXPECT_GT(room.cars[k]->CurSpeed(), 0) << "its speed kept for the roll-out";
            EXPECT_EQ(room.cars[k]->CurSpeed(), room.speed[k]);
        }
    }
    // Each dealer finished by deliveries, as the crew lays bricks.
    for (Showroom& room : rooms) {
        room.dealer->StartBuild();
        for (int delivery = 0; delivery < 100000 && !room.dealer->IsCompleted(); ++delivery)
            room.dealer->AddBrick(50);
        ASSERT_TRUE(room.dealer->IsCompleted()) << room.dealer->Object().Path();
    }
    Play(world, 4);
    for (const Showroom& room : rooms)
        for (size_t k = 0; k < room.cars.size(); ++k)
            EXPECT_GT(glm::distance(room.cars[k]->Object().Position(), room.at[k]), 3)
                << room.dealer->Object().Path() << " car " << k + 1 << " stayed in the showroom";
}

}  // namespace
}  // namespace vb::test
