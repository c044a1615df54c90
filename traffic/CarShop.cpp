/*
 * Places bought cars at the spawn crossroad and keeps their number in Stats, one counter per
 * template slot. On respawn the counters become a flat list with one template entry per car,
 * handed to the traffic handler in one call.
 */
#include "traffic/CarShop.h"

#include <algorithm>

#include "game/Stats.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "scenefile/SceneFile.h"
#include "traffic/Crossroad.h"
#include "traffic/TrafficHandler.h"
#include "traffic/TrafficLog.h"

namespace vb {

std::string CarShop::CarKey(int index) const {
    // The index is part of the stored key ("shop_2" for slot 2), so reordering m_cars or renaming
    // the shop detaches the saved counts from their cars.
    return m_carShopName + "_" + std::to_string(index);
}

const Template* CarShop::GetCarByIndex(int index) const {
    if (index >= 0 && index < static_cast<int>(m_cars.size()) && m_cars[static_cast<size_t>(index)].tpl)
        return m_cars[static_cast<size_t>(index)].tpl;
    TrafficError("NO CAR # " + std::to_string(index));
    return nullptr;
}

void CarShop::SpawnCar(int carIndex) {
    Crossroad* spawn = m_spawnPoint.get();
    Crossroad* way = spawn ? spawn->GetCrossroadWaysByIndex(0) : nullptr;
    if (!way) {
        TrafficError("CarShop Way Error");
    } else if (const Template* tpl = GetCarByIndex(carIndex)) {
        const Vec3 from = spawn->Pos();
        PlaceCar(*tpl, Object().Parent(), from, way->Pos() - from, spawn, way);
    }
    SaveSpawnedCar(carIndex);
}

void CarShop::SpawnRandomCar() {
    SpawnCar(GetWorld().Rand().Range(0, static_cast<int>(m_cars.size())));
}

void CarShop::SaveSpawnedCar(int index) {
    Stats::Instance().ParamIncInt(CarKey(index), 1);
}

int CarShop::LoadSpawnedCar(int index) const {
    return Stats::Instance().GetParamInt(CarKey(index), 0);
}

void CarShop::SpawnSavedCars(TrafficHandler* trafficHandler) {
    std::vector<const Template*> cars;
    for (int i = 0; i < static_cast<int>(m_cars.size()); ++i) {
        // The cap is shared by all templates: with 9990 cars listed and 50 stored for this slot,
        // only 10 are added. A zero or negative count skips the slot.
        const int count = std::min(LoadSpawnedCar(i), kMaxRespawnCars - static_cast<int>(cars.size()));
        if (count <= 0) continue;
        // An empty slot is reported and leaves no entry: its cars can no longer be made.
        if (const Template* tpl = GetCarByIndex(i)) cars.insert(cars.end(), static_cast<size_t>(count), tpl);
    }
    if (!cars.empty() && trafficHandler) trafficHandler->SpawnCarsFromShop(std::move(cars));
}

}  // namespace vb
