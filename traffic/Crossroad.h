#pragma once
// A crossroad of the street network: a centre marker, a sphere trigger volume and the neighbours joined to it
// by straight roads. The graph comes with the scene and never changes shape; what changes is which
// crossroads are active (locked streets are inactive objects), how many spawned cars head along each road
// and whether parking places are taken.
//
// Every crossroad is also its own traffic light: cars that reach it stop inside its volume and are released
// one at a time by a few right-of-way rules (CrossroadTraffic.cpp).
#include <string>
#include <vector>

#include "math/Math.h"
#include "scene/Component.h"
#include "scene/Ref.h"
#include "time/Coroutine.h"

namespace vb {

class Car;
class SceneObject;
class SphereCollider;

class Crossroad : public Component {
public:
    static constexpr const char* kTypeName = "Crossroad";

    // Authored with the scene. The neighbour order matters: every choice scans it in this order. A null
    // entry is a neighbour that is missing from the scene.
    std::vector<Ref<Crossroad>> m_nearbyCrs;
    // Road register: one entry per car sent toward this crossroad and not yet arrived, holding the
    // crossroad it set out from.
    std::vector<Ref<Crossroad>> m_crs;
    Ref<SceneObject> m_myCenterPoint;
    bool m_isparkingZone = false;  // the route planner never routes through it
    bool m_parking = false;        // owns a parking slot and attracts cars while it is free
    float m_stopDuration = 0;      // seconds a car waits inside before it may turn
    // Cars inside the trigger volume, in order of arrival.
    std::vector<Ref<Car>> m_carsOnCr;
    // Cars whose release has started and not yet come.
    std::vector<Ref<Car>> m_releasing;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_nearbyCrs", m_nearbyCrs);
        v.Field("m_myCenterPoint", m_myCenterPoint);
        v.Field("m_isparkingZone", m_isparkingZone);
        v.Field("m_parking", m_parking);
        v.Field("m_stopDuration", m_stopDuration);
    }

    // The centre marker's world position (the object's own position when the marker is missing).
    Vec3 Pos() const;
    bool IsParkingZone() const { return m_isparkingZone; }
    // Active in the scene hierarchy: locked streets hold inactive crossroads.
    bool IsActive() const;

    const std::vector<Ref<Crossroad>>& GetCrossroadWays() const { return m_nearbyCrs; }
    int GetCrossroadWaysCount() const { return static_cast<int>(m_nearbyCrs.size()); }
    // The neighbour at `index` in authored order; null when out of range or missing.
    Crossroad* GetCrossroadWaysByIndex(int index) const;
    // The GUID of the building on the same object; empty when there is none.
    std::string GetGuidID() const;

    void AddCr(Crossroad* cr);
    // Cars sent from `cr` toward this crossroad and not yet arrived.
    int GetCarAmountOnRoad(const Crossroad* cr) const;
    void TakeParking(Car* car);
    // The first of `crs` that is a parking place with a free slot, or null.
    static Crossroad* GetEmptyParking(const std::vector<Crossroad*>& crs);
    // Whether this crossroad has an active neighbour other than `prev` and `current`.
    bool IsHaveRoutes(const Crossroad* prev, const Crossroad* current) const;

    // The least-loaded of `crs` as seen from this crossroad (the road with the fewest cars sent from
    // here, then the fewest cars heading to it from anywhere, then authored order); null for none.
    Crossroad* GetNextCr(const std::vector<Crossroad*>& crs) const;
    // A spawner's choice of the next crossroad; registers one car on the road from here to it.
    Crossroad* GetNextCR(Crossroad* prefCR, Car* sender);
    // A car's random choice on entering `current` from `prev` (a free parking place always wins; dead
    // ends are avoided; the car turns back when nothing else is left). Null only without prev.
    Crossroad* GetRandomCrossroadWay(Crossroad* prev, Crossroad* current, Car* sender);
    // The first neighbour (active or not) within about 11.5 degrees of `dir`, or null.
    Crossroad* GetNextCrByDir(const Vec3& dir) const;

    // Traffic control.
    bool CarCanMove(const Car& car) const;
    static bool CarMakeRightTurn(const Vec3& from, const Vec3& to);
    // Whether two ways through a crossroad, each from the side it enters by to the side it leaves by,
    // meet inside it.
    static bool PathsCross(const Vec3& fromA, const Vec3& toA, const Vec3& fromB, const Vec3& toB);
    // Whether `car` may start its turn: no car turning inside now crosses its way.
    bool TurnIsClear(const Car& car) const;
    // Releases `car` after the stop duration (game time).
    void MakeTurn(Car* car);
    // The sphere trigger volume of this crossroad, or null.
    SphereCollider* Volume() const;

    void OnCreated() override;
    void OnContactBegin(const Contact& contact) override;
    void OnContactStay(const Contact& contact) override;
    void OnContactEnd(const Contact& contact) override;

private:
    // The active neighbours in authored order (the candidate list of the choices).
    void ActiveWays(std::vector<Crossroad*>& out) const;
    Task Release(Ref<Car> car, float delay);
    // Whether a release of `car` is under way.
    bool Releasing(const Car& car) const;
    bool IsMyVolume(const Contact& contact) const;
};

// The car a contact or ray reached: the Car on the object hit or on one of its parents.
Car* CarOf(const SceneObject* object);

}  // namespace vb
