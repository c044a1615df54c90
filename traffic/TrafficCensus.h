#pragma once
// How the streets are doing: the cars driving and those that stand still for good. Read by the run report
// and the soak tests, which must see a jam where a player would.
#include "traffic/Car.h"

namespace vb {

class World;

struct TrafficCensus {
    int cars = 0;     // cars on the streets (showroom cars do not count)
    int stalled = 0;  // of those, the ones that stood still for the whole window
};

// A car is stalled when it has not moved Car::kStallDistance in the last `stallSeconds` game seconds.
inline constexpr double kStallSeconds = 60;
TrafficCensus CountTraffic(const World& world, double stallSeconds = kStallSeconds);

}  // namespace vb
