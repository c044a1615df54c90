/*
 * Keeps the free flag and the held car in step: SetCar takes the slot, and the contact handler
 * frees it again.
 */
#include "traffic/StopPoint.h"

#include "physics/Collider.h"
#include "traffic/Car.h"
#include "traffic/Crossroad.h"

namespace vb {

void StopPoint::SetCar(Car* car) {
    m_empty = false;
    m_curCar.Set(car);
}

void StopPoint::OnContactEnd(const Contact& contact) {
    if (!contact.collider || !contact.collider->m_isTrigger) return;  // only the slot's trigger volume counts
    Car* car = CarOf(contact.otherObject);
    // Another car passing through the volume must not free a slot it does not hold.
    if (!car || car != m_curCar.get()) return;
    m_empty = true;
    m_curCar.Set(nullptr);
}

}  // namespace vb
