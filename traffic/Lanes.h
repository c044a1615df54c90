#pragma once
// The lanes of the streets: each car on the streets drives on one road in one direction at a time, and a
// road holds as many cars as stand in a queue between its two crossroads. A crossroad lets a car go only
// when the road it leaves by has room for it, so a queue never reaches back into the crossroad behind it
// and the blocks round a crossroad can never fill up into a ring that waits on itself.
#include <vector>

#include "scene/Ref.h"
#include "scene/World.h"

namespace vb {

class Car;
class Crossroad;

// The cars driving on the streets of one game (showroom cars are not among them).
class StreetCars : public WorldService {
public:
    static StreetCars& Of(World& world) { return world.Service<StreetCars>(); }
    void Add(Car* car);
    // The cars still in the scene.
    const std::vector<Ref<Car>>& Cars();

private:
    std::vector<Ref<Car>> m_cars;
};

// The road a car counts on: from the crossroad it set out from to the one it drives to. A car waiting
// inside a crossroad still counts on the road it came by, where its queue stands, until it turns.
struct Lane {
    const Crossroad* from = nullptr;
    const Crossroad* to = nullptr;
};
Lane LaneOf(const Car& car);

// The room a queued car keeps in front of it (units).
float QueueGap();
// Whether the road from `from` to `to` has room for `car` behind the cars already on it: the queue runs
// from the far crossroad's volume back to the near one's. An empty road always takes one car.
bool LaneHasRoom(const Crossroad& from, const Crossroad& to, const Car& car);

}  // namespace vb
