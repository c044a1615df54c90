/*
 * Builds what the traffic tests drive on: single cars, small networks of crossroads made in code,
 * and the test city loaded from city.json. Net keeps a map from name to crossroad that Add fills
 * and that the linking and parking calls read with at(), so a crossroad has to be added before
 * another call names it; an unknown name throws. City holds only the world and the load result,
 * and looks its objects up in the world on each call.
 */
#include "TrafficFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "fx/EffectProc.h"
#include "physics/BoxCollider.h"
#include "physics/PhysicsComponents.h"
#include "physics/Rigidbody.h"
#include "render/RegisterRenderComponents.h"
#include "scenefile/ComponentRegistry.h"
#include "scenefile/SceneFile.h"
#include "traffic/CarShop.h"
#include "traffic/RoadProc.h"
#include "traffic/StopPoint.h"
#include "traffic/TrafficComponents.h"

namespace vb::test {

void RegisterForTrafficTests() {
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterFxComponents();
    RegisterTrafficComponents();
    ComponentRegistry::Instance().Register<CrossroadId>();
}

Car& MakeCar(World& world, const Vec3& pos, const Vec3& heading, const std::string& name) {
    // Put together under the staging object and moved to the root as the last step, so the car
    // reaches the street with its box, body and front point in place.
    SceneObject& o = world.CreateObject(name, &world.Staging());
    o.SetTag("Car");
    o.SetPosition(pos);
    o.SetRotation(LookRotation(heading));
    auto& box = o.AddComponent<BoxCollider>();
    box.m_size = {1.6f, 1.5f, 4};
    box.m_center = {1, 0.75f, 0};  // the body keeps to the right lane of the path
    o.AddComponent<Rigidbody>().m_isKinematic = true;
    SceneObject& front = world.CreateObject("front", &o);
    // The box ends at z = 4 / 2 = 2, so the point lies 0.1 ahead of it, on the box's centre line
    // at x = 1.
    front.SetLocalPosition({1, 0.75f, 2.1f});
    Car& car = o.AddComponent<Car>();
    car.m_front.Set(&front);
    o.SetParent(&world.Root(), true);
    return car;
}

Net::Net(World& world, std::string rootName)
    : m_world(world), m_root(&world.CreateObject(std::move(rootName))) {}

Net& Net::Add(const std::string& name, const Vec3& pos, float radius, bool withGuid) {
    SceneObject& o = m_world.CreateObject(name, m_root);
    o.SetPosition(pos);
    SceneObject& marker = m_world.CreateObject("center", &o);
    auto& cr = o.AddComponent<Crossroad>();
    cr.m_myCenterPoint.Set(&marker);
    auto& volume = o.AddComponent<SphereCollider>();
    volume.m_radius = radius;
    volume.m_isTrigger = true;
    if (withGuid) o.AddComponent<CrossroadId>().m_guid = name;
    // Adding a name again points the map at the new crossroad, while the earlier object stays in
    // the world.
    m_crossroads[name] = &cr;
    return *this;
}

Net& Net::Link(const std::string& name, std::initializer_list<std::string> neighbours) {
    Crossroad* cr = m_crossroads.at(name);
    // Replaces the whole list, including what Road appended, so call Link before Road for the same
    // crossroad. The neighbours' own lists are left alone: a link is one way.
    cr->m_nearbyCrs.clear();
    for (const std::string& n : neighbours)
        cr->m_nearbyCrs.emplace_back(n.empty() ? nullptr : m_crossroads.at(n));
    return *this;
}

Net& Net::Road(const std::string& a, const std::string& b) {
    // Appends without looking for duplicates, so joining the same pair twice lists each neighbour
    // twice.
    m_crossroads.at(a)->m_nearbyCrs.emplace_back(m_crossroads.at(b));
    m_crossroads.at(b)->m_nearbyCrs.emplace_back(m_crossroads.at(a));
    return *this;
}

Net& Net::Parking(const std::string& name, bool zone) {
    Crossroad* cr = m_crossroads.at(name);
    cr->m_parking = true;
    cr->m_isparkingZone = zone;
    // Added at most once, so a second call only changes the zone flag.
    if (!cr->Object().GetComponent<StopPoint>()) cr->Object().AddComponent<StopPoint>();
    return *this;
}

City::City(World& world) : m_world(world) {
    const LoadResult r = LoadSceneFile(world, std::string(VOXBURG_TEST_DATA) + "/city.json");
    m_ok = r.ok;
    // A constructor cannot report failure by a return value, and ADD_FAILURE lets the test run on,
    // so callers check Loaded() before using the city.
    for (const std::string& e : r.errors) ADD_FAILURE() << e;
}

Crossroad* City::operator[](const std::string& name) const {
    // Street 0 is searched first and wins if both streets have an object of that name.
    for (const char* street : {"streets/street_0/", "streets/street_1/"})
        if (SceneObject* o = m_world.Find(street + name)) return o->GetComponent<Crossroad>();
    ADD_FAILURE() << "no crossroad " << name;
    return nullptr;
}

SceneObject* City::Street(int index) const {
    return m_world.Find("streets/street_" + std::to_string(index));
}
RoadProc& City::Roads() const {
    return *m_world.Find("roads")->GetComponent<RoadProc>();
}
CarShop& City::Shop() const {
    return *m_world.Find("shop")->GetComponent<CarShop>();
}
std::vector<Car*> City::Cars() const {
    std::vector<Car*> cars = m_world.FindObjectsOfType<Car>();
    const SceneObject* garage = m_world.Find("garage");
    std::erase_if(cars, [garage](const Car* c) { return c->Object().IsChildOf(garage); });
    return cars;
}

}  // namespace vb::test
