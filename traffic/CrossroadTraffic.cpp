// The crossroad as a traffic light: the cars inside its volume, the admission rule and the timed release.
#include <algorithm>

#include "physics/SphereCollider.h"
#include "scene/SceneObject.h"
#include "traffic/Car.h"
#include "traffic/Crossroad.h"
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

bool Crossroad::CarCanMove(const Car& car) const {
    if (m_carsOnCr.empty()) return false;
    const Car* first = m_carsOnCr.front().get();
    if (!first) return false;
    if (first->m_carState == CarState::waitTurn) return true;
    const Vec3& from = car.m_carData.m_crDirFrom;
    const Vec3& to = car.m_carData.m_crDirTo;
    for (const Ref<Car>& r : m_carsOnCr) {
        const Car* other = r.get();
        if (other && other != &car && SameSide(other->m_carData.m_crDirTo, to)) return false;
    }
    if (m_carsOnCr.size() < 2 || CarMakeRightTurn(from, to) || m_nearbyCrs.size() < kCrossingWays)
        return true;
    // Otherwise only the car that passes the first one head-on may go.
    return SameSide(from, first->m_carData.m_crDirTo) && SameSide(to, first->m_carData.m_crDirFrom);
}

Task Crossroad::Release(Ref<Car> car, float delay) {
    co_await WaitSeconds{delay};
    if (Car* c = car.get()) c->onMakeTurn();
}

void Crossroad::MakeTurn(Car* car) {
    if (car) StartCoroutine(Release(Ref<Car>(car), m_stopDuration));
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
    if (car && car->m_nextCr.get() == this && CarCanMove(*car)) MakeTurn(car);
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
