#pragma once
// Small street networks built in code, and the stand-in building that gives a crossroad its GUID.
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "physics/SphereCollider.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "tests/common/TempFolder.h"
#include "traffic/Car.h"
#include "traffic/Crossroad.h"
#include "voxel/IVoxObject.h"

namespace vb {
class CarShop;
class RoadProc;
}  // namespace vb

namespace vb::test {

// The identity of a crossroad for the route planner's memory, as a building on the crossroad gives it.
class CrossroadId : public IVoxObject {
public:
    static constexpr const char* kTypeName = "CrossroadId";
    std::string m_guid;
    std::string GetObjGUID() const override { return m_guid; }
    template <typename V>
    void Visit(V& v) {
        v.Field("m_guid", m_guid);
    }
};

using test::TempFolder;

// A car as the templates make it: a body tagged "Car" (a kinematic box 1.6 x 1.5 x 4 riding one unit to
// the right of the car's path, in the right lane) with a front point just ahead of the box, at `pos`
// facing along `heading`.
Car& MakeCar(World& world, const Vec3& pos, const Vec3& heading = {0, 0, 1}, const std::string& name = "car");

// Registers the traffic, physics and render components and the stand-in building.
void RegisterForTrafficTests();

// A network of crossroads under one parent, by name:
//   Net net(world);
//   net.Add("a", {0, 0, 0}).Add("b", {30, 0, 0});
//   net.Link("a", {"b"});  // neighbours of a, in order
class Net {
public:
    explicit Net(World& world, std::string rootName = "streets");

    // A crossroad at `pos` with a centre marker, a trigger sphere of `radius` and the GUID `name`.
    Net& Add(const std::string& name, const Vec3& pos, float radius = 4, bool withGuid = true);
    // Sets the neighbours of `name`, in order; "" stands for a missing neighbour.
    Net& Link(const std::string& name, std::initializer_list<std::string> neighbours);
    // Joins two crossroads both ways (appending to both neighbour lists).
    Net& Road(const std::string& a, const std::string& b);
    // Makes `name` a parking place with a free slot (and a zone the route planner avoids).
    Net& Parking(const std::string& name, bool zone = true);

    Crossroad* operator[](const std::string& name) const { return m_crossroads.at(name); }
    SceneObject& Root() const { return *m_root; }

private:
    World& m_world;
    SceneObject* m_root;
    std::map<std::string, Crossroad*> m_crossroads;
};

// The test city of data/city.json loaded into a world (see the comment at its top).
class City {
public:
    explicit City(World& world);
    bool Loaded() const { return m_ok; }
    Crossroad* operator[](const std::string& name) const;  // "A" .. "F", "P"
    SceneObject* Street(int index) const;
    RoadProc& Roads() const;
    CarShop& Shop() const;
    std::vector<Car*> Cars() const;  // every car on the streets (the garage's parked cars aside)

private:
    World& m_world;
    bool m_ok = false;
};

}  // namespace vb::test
