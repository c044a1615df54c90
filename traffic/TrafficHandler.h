#pragma once
// Spreads bought cars over the opened streets when the game starts: one car per spawn road when there are
// fewer cars than spawn crossroads, otherwise the roads fill up, longer roads taking more cars.
#include <vector>

#include "math/Math.h"
#include "scene/Component.h"

namespace vb {

class Crossroad;
class SceneObject;
struct Template;

class TrafficHandler : public Component {
public:
    static constexpr const char* kTypeName = "TrafficHandler";

    // Room on a road: its first this many units past the start stay free (units)...
    static constexpr float kRoadReserve = 13;
    // ...and the rest holds one car per this many units.
    static constexpr float kCarSpacing = 5;
    // A car placed next to a crossroad stands this far from its centre (units).
    static constexpr float kSpawnOffset = 2;

    // Spreads `cars` (car templates) over every street of the road controller on the same object.
    void SpawnCarsFromShop(std::vector<const Template*> cars);
    void EnableTrafficOnStreet(const std::vector<SceneObject*>& streets, std::vector<const Template*> cars);
    void EnableTrafficOnStreet(SceneObject* street, std::vector<const Template*> cars);

    // The steps, for the shops and the tests.
    void SpawnCarsByOne(const std::vector<Crossroad*>& crossroads, std::vector<const Template*>& cars);
    void SpawnCars(const std::vector<Crossroad*>& crossroads, std::vector<const Template*>& cars);
    void Spawn1Car(Crossroad* crossroad, const Template* carPrefab);
    void SpawnCar(Crossroad* prev, Crossroad* next, int cef, int amountCar, const Template* carPrefab);
    static int AmountCarCanSpawn(const Crossroad* cur, const Crossroad* next);
    // Removes and returns a random entry of `cars`.
    const Template* TakeRandomCarFromList(std::vector<const Template*>& cars);
};

// Creates a car from `carPrefab` under `parent`, at `pos` facing along `dir`, heading from `from` to `to`
// (registered on that road). Null, logged, when the template makes no car.
class Car;
Car* PlaceCar(const Template& carPrefab, SceneObject* parent, const Vec3& pos, const Vec3& dir,
              Crossroad* from, Crossroad* to);

}  // namespace vb
