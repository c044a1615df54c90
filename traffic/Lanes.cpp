/*
 * Judges whether a road can take another car by adding up the cars already counted on it.
 * StreetCars supplies the cars, LaneOf assigns each to a road by its state, and LaneHasRoom
 * compares their total with the free distance.
 */
#include "traffic/Lanes.h"

#include <algorithm>

#include "physics/SphereCollider.h"
#include "scene/SceneObject.h"
#include "traffic/Car.h"
#include "traffic/Crossroad.h"

namespace vb {
namespace {

float RadiusOf(const Crossroad& c) {
    const SphereCollider* volume = c.Volume();
    return volume ? volume->WorldRadius() : 0.0f;
}

}  // namespace

void StreetCars::Add(Car* car) {
    if (std::none_of(m_cars.begin(), m_cars.end(), [car](const Ref<Car>& r) { return r.get() == car; }))
        m_cars.emplace_back(car);
}

// Erases emptied refs on every call, so calling it inside a loop over its result can break that
// loop.
const std::vector<Ref<Car>>& StreetCars::Cars() {
    std::erase_if(m_cars, [](const Ref<Car>& r) { return !r; });
    return m_cars;
}

Lane LaneOf(const Car& car) {
    switch (car.m_carState) {
        case CarState::none:
        case CarState::waitTurn:
            // Without a previous crossroad the car counts on the road ahead, as a moving one does.
            if (car.PrefCr()) return {car.PrefCr(), car.CurCr()};
            break;
        case CarState::move:
        case CarState::makeTurn:
            break;
    }
    return {car.CurCr(), car.NextCr()};
}

float QueueGap() {
    // Cars close up to the queue gap; the margin covers a car that stopped a little short of it.
    return Car::kQueueGap + 1;
}

bool LaneHasRoom(const Crossroad& from, const Crossroad& to, const Car& car) {
    float used = 0;
    bool empty = true;
    for (const Ref<Car>& r : StreetCars::Of(car.GetWorld()).Cars()) {
        const Car* other = r.get();
        if (other == &car) continue;
        const Lane lane = LaneOf(*other);
        if (lane.from != &from || lane.to != &to) continue;
        used += other->Length() + QueueGap();
        empty = false;
    }
    const float room = glm::distance(from.Pos(), to.Pos()) - RadiusOf(from) - RadiusOf(to);
    // With room 20 and 14 used, a car of length 6 fits and one of 7 does not.
    return empty || used + car.Length() <= room;
}

}  // namespace vb
