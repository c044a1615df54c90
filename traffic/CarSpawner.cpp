/*
 * On completion, asks the spawn crossroads for a way on, then sets the child cars moving and adds
 * their number to Stats.
 */
#include "traffic/CarSpawner.h"

#include "game/Stats.h"
#include "scene/SceneObject.h"
#include "traffic/Car.h"
#include "traffic/Crossroad.h"

namespace vb {

void CarSpawner::Execute() {
    // Called for its registration; the chosen crossroad is not used.
    for (const Ref<Crossroad>& r : m_spawnPoints)
        if (Crossroad* s = r.get()) s->GetNextCR(s, nullptr);
    int started = 0;
    for (const auto& child : Object().Children()) {
        if (Car* car = child->GetComponent<Car>()) {
            car->m_carState = CarState::move;
            ++started;
        }
    }
    Stats& stats = Stats::Instance();
    stats.SetCars(stats.cars() + started);
}

}  // namespace vb
