#include "traffic/TrafficHandler.h"

#include <algorithm>
#include <cmath>

#include "scene/SceneObject.h"
#include "scene/World.h"
#include "scenefile/SceneFile.h"
#include "traffic/Car.h"
#include "traffic/Crossroad.h"
#include "traffic/RoadProc.h"
#include "traffic/TrafficLog.h"
#include "traffic/TrafficMath.h"

namespace vb {

Car* PlaceCar(const Template& carPrefab, SceneObject* parent, const Vec3& pos, const Vec3& dir,
              Crossroad* from, Crossroad* to) {
    World& world = parent ? parent->GetWorld() : World::Current();
    // Posed while staged, so the car's body appears where it belongs and nowhere else.
    SceneObject* o = Instantiate(carPrefab, &world.Staging());
    if (!o) return nullptr;
    Car* car = o->GetComponent<Car>();
    if (!car) {
        TrafficError("car template '" + carPrefab.name + "' has no Car");
        world.Destroy(o);
        return nullptr;
    }
    o->SetPosition(pos);
    o->SetRotation(LookRotation(dir));
    o->SetParent(parent ? parent : &world.Root(), true);
    car->Init(from, to);
    if (to) to->AddCr(from);
    return car;
}

void TrafficHandler::SpawnCarsFromShop(std::vector<const Template*> cars) {
    std::vector<SceneObject*> streets;
    if (const RoadProc* roads = Object().GetComponent<RoadProc>())
        for (const Ref<SceneObject>& r : roads->Roads()) streets.push_back(r.get());
    EnableTrafficOnStreet(streets, std::move(cars));
}

void TrafficHandler::EnableTrafficOnStreet(SceneObject* street, std::vector<const Template*> cars) {
    EnableTrafficOnStreet(std::vector<SceneObject*>{street}, std::move(cars));
}

void TrafficHandler::EnableTrafficOnStreet(const std::vector<SceneObject*>& streets,
                                           std::vector<const Template*> cars) {
    // Locked streets are inactive, so only the crossroads of opened streets are collected.
    std::vector<Crossroad*> crossroads;
    for (SceneObject* street : streets)
        if (street) street->GetComponentsInChildren(crossroads);
    // Each spawn crossroad once: two entries would start two cars on the same spot.
    std::vector<Crossroad*> spawns;
    for (Crossroad* x : crossroads)
        if (Crossroad* way = x->GetRandomCrossroadWay(nullptr, x, nullptr);
            way && std::find(spawns.begin(), spawns.end(), way) == spawns.end())
            spawns.push_back(way);
    if (spawns.empty() || cars.empty()) return;
    if (cars.size() < spawns.size()) {
        SpawnCarsByOne(spawns, cars);
        return;
    }
    SpawnCars(spawns, cars);
    // Spawn crossroads listed once may offer too few roads for every car bought: the rest go on the roads
    // out of the other crossroads of the opened streets.
    std::vector<Crossroad*> others;
    for (Crossroad* x : crossroads)
        if (std::find(spawns.begin(), spawns.end(), x) == spawns.end()) others.push_back(x);
    if (!cars.empty() && !others.empty()) SpawnCars(others, cars);
}

void TrafficHandler::SpawnCarsByOne(const std::vector<Crossroad*>& crossroads,
                                    std::vector<const Template*>& cars) {
    const size_t n = cars.size();
    if (n == 0) return;
    const size_t step =
        static_cast<size_t>(std::floor(static_cast<float>(crossroads.size()) / static_cast<float>(n)));
    for (size_t i = 0; i < n && i * step < crossroads.size(); ++i)
        Spawn1Car(crossroads[i * step], TakeRandomCarFromList(cars));
}

void TrafficHandler::Spawn1Car(Crossroad* crossroad, const Template* carPrefab) {
    Crossroad* next = crossroad->GetRandomCrossroadWay(nullptr, crossroad, nullptr);
    if (!next || !carPrefab) return;  // the template is used up all the same
    const Vec3 dir = next->Pos() - crossroad->Pos();
    PlaceCar(*carPrefab, Object().Parent(), crossroad->Pos() + SafeNormalize(dir) * kSpawnOffset, dir,
             crossroad, next);
}

void TrafficHandler::SpawnCars(const std::vector<Crossroad*>& crossroads,
                               std::vector<const Template*>& cars) {
    const int n = static_cast<int>(cars.size());
    const int m = static_cast<int>(crossroads.size());
    if (m == 0) return;
    // At least two a road (also for the leftover cars of a second pass, fewer than its crossroads).
    const int cap = std::max(2, (n / m) * 2);
    int placed = 0;
    for (Crossroad* c : crossroads) {
        for (const Ref<Crossroad>& r : c->m_nearbyCrs) {
            Crossroad* w = r.get();
            // A road into a locked street is skipped: a car sent there would stand on an empty lot forever.
            if (!w || !w->IsActive()) continue;
            const int amount = std::clamp(AmountCarCanSpawn(c, w), 1, cap);
            if (placed >= n) return;  // the cars left over once every road was visited stay unspawned
            int k = 0;
            for (; k < amount && placed + k < n; ++k) SpawnCar(c, w, k, amount, TakeRandomCarFromList(cars));
            placed += k;
        }
    }
}

void TrafficHandler::SpawnCar(Crossroad* prev, Crossroad* next, int cef, int amountCar,
                              const Template* carPrefab) {
    if (!carPrefab) return;
    const Vec3 d = next->Pos() - prev->Pos();
    const float length = glm::length(d);
    // Spread evenly, the last car kRoadReserve short of the far centre.
    const float along = (length - kRoadReserve) / static_cast<float>(amountCar) * static_cast<float>(cef + 1);
    PlaceCar(*carPrefab, Object().Parent(), prev->Pos() + SafeNormalize(d) * along, d, prev, next);
}

int TrafficHandler::AmountCarCanSpawn(const Crossroad* cur, const Crossroad* next) {
    if (!cur || !next || !cur->IsActive() || !next->IsActive()) return 0;
    const float room = glm::distance(cur->Pos(), next->Pos()) - kRoadReserve;
    if (room <= 0) return 0;
    return static_cast<int>(std::floor(room / kCarSpacing));
}

const Template* TrafficHandler::TakeRandomCarFromList(std::vector<const Template*>& cars) {
    if (cars.empty()) return nullptr;
    const int i = GetWorld().Rand().Range(0, static_cast<int>(cars.size()));
    const Template* t = cars[static_cast<size_t>(i)];
    cars.erase(cars.begin() + i);
    return t;
}

}  // namespace vb
