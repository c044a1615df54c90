/*
 * Counts in one pass over the world's cars, so the stalled ones are a subset of those in traffic.
 */
#include "traffic/TrafficCensus.h"

#include "scene/World.h"

namespace vb {

TrafficCensus CountTraffic(const World& world, double stallSeconds) {
    TrafficCensus census;
    for (const Car* car : world.FindObjectsOfType<Car>()) {
        if (!car->InTraffic()) continue;
        ++census.cars;
        if (car->SecondsStill() >= stallSeconds) ++census.stalled;
    }
    return census;
}

}  // namespace vb
