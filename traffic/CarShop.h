#pragma once
// A car dealer: spawns a bought car at its spawn crossroad and counts the purchase per car template
// (shop name + "_" + index); at every start the bought cars are spawned again over the opened streets.
#include <string>
#include <vector>

#include "scene/Component.h"
#include "scene/Ref.h"
#include "scenefile/Fields.h"

namespace vb {

class Crossroad;
class TrafficHandler;
struct Template;

class CarShop : public Component {
public:
    static constexpr const char* kTypeName = "CarShop";
    // A stored count beyond this is not a real purchase history; respawning stops there.
    static constexpr int kMaxRespawnCars = 10000;

    std::string m_carShopName = "shop";
    Ref<Crossroad> m_spawnPoint;      // its first neighbour is the way bought cars drive off
    std::vector<TemplateRef> m_cars;  // car templates by index; an empty slot is null

    template <typename V>
    void Visit(V& v) {
        v.Field("m_carShopName", m_carShopName);
        v.Field("m_spawnPoint", m_spawnPoint);
        v.Field("m_cars", m_cars);
    }

    // Spawns one car of template `carIndex` and counts the purchase (counted even when no car could be
    // made, so a paid purchase is never lost).
    void SpawnCar(int carIndex);
    void SpawnRandomCar();
    // Respawns every car bought so far through the traffic handler.
    void SpawnSavedCars(TrafficHandler* trafficHandler);

    // The template at `index`, or null (logged "NO CAR # " + index).
    const Template* GetCarByIndex(int index) const;
    void SaveSpawnedCar(int index);
    int LoadSpawnedCar(int index) const;
    // The stored key of template `index`.
    std::string CarKey(int index) const;
};

}  // namespace vb
