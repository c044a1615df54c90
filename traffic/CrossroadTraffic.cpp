// The crossroad as a traffic light: the cars inside its volume, the admission rule and the timed release.
#include <algorithm>

#include "physics/SphereCollider.h"
#include "scene/SceneObject.h"
#include "traffic/Car.h"
#include "traffic/Crossroad.h"
#include "traffic/Lanes.h"
#include "traffic/TrafficMath.h"

namespace vb {
namespace {
// Crossroads with fewer roads than this are bends or dead ends, where cars never cross each other.
constexpr size_t kCrossingWays = 3;
}  // namespace

SphereCollider* Crossroad::Volume() const {
    return Object().GetComponent<SphereCollider>();
}

bool Crossroad::IsMyVolume(const Contact& contact) const {
    const SphereCollider* volume = Volume();
    return volume && contact.collider == volume;
}

bool Crossroad::CarMakeRightTurn(const Vec3& from, const Vec3& to) {
    return (SameSide(from, kSideForward) && SameSide(to, kSideLeft)) ||
           (SameSide(from, kSideLeft) && SameSide(to, kSideBack)) ||
           (SameSide(from, kSideBack) && SameSide(to, kSideRight)) ||
           (SameSide(from, kSideRight) && SameSide(to, kSideForward));
}

bool Crossroad::PathsCross(const Vec3& fromA, const Vec3& toA, const Vec3& fromB, const Vec3& toB) {
    if (SameSide(fromA, fromB)) return false;                       // one behind the other
    if (SameSide(fromA, toA) || SameSide(fromB, toB)) return true;  // turning back sweeps the crossroad
    if (SameSide(toA, toB)) return true;                            // both into one lane
    const bool straightA = SameSide(toA, -fromA), straightB = SameSide(toB, -fromB);
    if (straightA && straightB) return !SameSide(fromA, -fromB);  // head-on straights pass each other
    // The same bend in opposite lanes: on so tight a curve the long bodies sweep into each other.
    if (SameSide(fromA, toB) && SameSide(toA, fromB)) return true;
    // A right turn keeps to its corner; only a car into the same lane meets it.
    if (CarMakeRightTurn(fromA, toA) || CarMakeRightTurn(fromB, toB)) return false;
    return true;
}

bool Crossroad::TurnIsClear(const Car& car) const {
    for (const Ref<Car>& r : m_carsOnCr) {
        const Car* other = r.get();
        if (!other || other == &car || other->m_carState != CarState::makeTurn) continue;
        if (PathsCross(car.m_carData.m_crDirFrom, car.m_carData.m_crDirTo, other->m_carData.m_crDirFrom,
                       other->m_carData.m_crDirTo))
            return false;
    }
    return true;
}

bool Crossroad::CarCanMove(const Car& car) const {
    if (m_carsOnCr.empty()) return false;
    const Car* first = m_carsOnCr.front().get();
    if (!first) return false;
    // A car whose way on is full waits where it is, whatever the others do.
    if (const Crossroad* next = car.NextCr(); next && next != this && !LaneHasRoom(*this, *next, car))
        return false;
    if (first->m_carState == CarState::waitTurn) return true;
    const Vec3& from = car.m_carData.m_crDirFrom;
    const Vec3& to = car.m_carData.m_crDirTo;
    // A car that arrived earlier and leaves by the same side goes first (the later one never holds it up).
    for (const Ref<Car>& r : m_carsOnCr) {
        const Car* other = r.get();
        if (other == &car) break;
        if (other && SameSide(other->m_carData.m_crDirTo, to)) return false;
    }
    // The first car inside has the right of way (it was held up only by a full road); of the others only
    // a right turn, or a car that passes the first one head-on.
    if (first == &car || m_carsOnCr.size() < 2 || CarMakeRightTurn(from, to) ||
        m_nearbyCrs.size() < kCrossingWays)
        return true;
    return SameSide(from, first->m_carData.m_crDirTo) && SameSide(to, first->m_carData.m_crDirFrom);
}

Task Crossroad::Release(Ref<Car> car, float delay) {
    co_await WaitSeconds{delay};
    std::erase_if(m_releasing, [&car](const Ref<Car>& r) { return !r || r == car; });
    if (Car* c = car.get()) c->onMakeTurn();
}

void Crossroad::MakeTurn(Car* car) {
    if (!car) return;
    m_releasing.emplace_back(car);
    StartCoroutine(Release(Ref<Car>(car), m_stopDuration));
}

bool Crossroad::Releasing(const Car& car) const {
    return std::any_of(m_releasing.begin(), m_releasing.end(),
                       [&car](const Ref<Car>& r) { return r.get() == &car; });
}

void Crossroad::OnContactBegin(const Contact& contact) {
    if (!IsMyVolume(contact)) return;
    Car* car = CarOf(contact.otherObject);
    if (!car || car->m_nextCr.get() != this) return;
    car->onEnterTurn(*Volume());
    // The car has arrived: it no longer counts on the road it came by.
    const Crossroad* from = car->m_prevCr.get();
    auto it =
        std::find_if(m_crs.begin(), m_crs.end(), [from](const Ref<Crossroad>& r) { return r.get() == from; });
    if (it != m_crs.end()) m_crs.erase(it);
    std::erase_if(m_carsOnCr, [](const Ref<Car>& r) { return !r; });  // cars destroyed while inside
    m_carsOnCr.emplace_back(car);
    if (CarCanMove(*car)) {
        MakeTurn(car);
        return;
    }
    for (const Ref<Car>& r : m_carsOnCr) {
        if (Car* c = r.get(); c && CarCanMove(*c)) {
            MakeTurn(c);
            return;
        }
    }
}

void Crossroad::OnContactStay(const Contact& contact) {
    if (!IsMyVolume(contact)) return;
    Car* car = CarOf(contact.otherObject);
    if (!car) return;
    if (car->m_nextCr.get() == this) {
        if (CarCanMove(*car)) MakeTurn(car);
        return;
    }
    // A car stopped inside, not let go when it arrived (its way on was full, or it had to give way), goes
    // as soon as the rule lets it.
    if (car->m_curCr.get() == this && car->m_carState == CarState::none && !Releasing(*car) &&
        std::any_of(m_carsOnCr.begin(), m_carsOnCr.end(),
                    [car](const Ref<Car>& r) { return r.get() == car; }) &&
        CarCanMove(*car))
        MakeTurn(car);
}

void Crossroad::OnContactEnd(const Contact& contact) {
    if (!IsMyVolume(contact) || m_carsOnCr.empty()) return;
    if (Car* car = CarOf(contact.otherObject)) {
        auto it = std::find_if(m_carsOnCr.begin(), m_carsOnCr.end(),
                               [car](const Ref<Car>& r) { return r.get() == car; });
        if (it != m_carsOnCr.end()) m_carsOnCr.erase(it);
    }
    std::erase_if(m_carsOnCr, [](const Ref<Car>& r) { return !r; });
    // Whatever left, the first car inside goes next, without the rule.
    if (!m_carsOnCr.empty()) MakeTurn(m_carsOnCr.front().get());
}

}  // namespace vb
