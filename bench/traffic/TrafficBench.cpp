// The route planner on a 10 x 10 grid at the truck's depth, and one frame of 200 cars on that grid.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

#include "log/Log.h"
#include "physics/PhysicsComponents.h"
#include "render/RegisterRenderComponents.h"
#include "scene/World.h"
#include "scenefile/ComponentRegistry.h"
#include "scenefile/SceneFile.h"
#include "traffic/Car.h"
#include "traffic/Crossroad.h"
#include "traffic/RoadManager.h"
#include "traffic/TrafficComponents.h"
#include "traffic/TrafficHandler.h"
#include "voxel/IVoxObject.h"

namespace vb {
namespace {

constexpr int kSide = 10;
constexpr float kBlock = 30;  // units between crossroads
constexpr int kDepth = 8;     // the truck's search depth

class GridId : public IVoxObject {
public:
    static constexpr const char* kTypeName = "GridId";
    std::string m_guid;
    std::string GetObjGUID() const override { return m_guid; }
    template <typename V>
    void Visit(V& v) {
        v.Field("m_guid", m_guid);
    }
};

std::string Name(int x, int z) {
    return fmt::format("c{}_{}", x, z);
}

// A full grid: every crossroad joined to its four (or fewer, at the edges) neighbours.
std::string GridScene() {
    std::string crossroads;
    for (int x = 0; x < kSide; ++x)
        for (int z = 0; z < kSide; ++z) {
            std::string ways;
            const int dx[] = {1, 0, -1, 0}, dz[] = {0, 1, 0, -1};
            for (int k = 0; k < 4; ++k) {
                const int nx = x + dx[k], nz = z + dz[k];
                if (nx < 0 || nz < 0 || nx >= kSide || nz >= kSide) continue;
                ways += fmt::format("{}\"#grid/{}\"", ways.empty() ? "" : ",", Name(nx, nz));
            }
            crossroads += fmt::format(
                R"({}{{"name":"{}","position":[{},0,{}],"components":[{{"type":"Crossroad","m_nearbyCrs":[{}],)"
                R"("m_stopDuration":0.5}},{{"type":"SphereCollider","m_radius":4,"m_isTrigger":true}},)"
                R"({{"type":"GridId","m_guid":"{}"}}]}})",
                crossroads.empty() ? "" : ",", Name(x, z), kBlock * static_cast<float>(x),
                kBlock * static_cast<float>(z), ways, Name(x, z));
        }
    return fmt::format(
        R"({{"templates":{{"Car":{{"name":"car","tag":"Car","components":[{{"type":"Car","m_front":"#./front"}},
      {{"type":"BoxCollider","m_size":[1.6,1.5,4],"m_center":[1,0.75,0]}},{{"type":"Rigidbody","m_isKinematic":true}}],
      "children":[{{"name":"front","position":[1,0.75,2.1]}}]}}}},
      "objects":[{{"name":"roads","components":[{{"type":"RoadManager","m_firstPoint":"#grid/c0_0"}},{{"type":"TrafficHandler"}}]}},
      {{"name":"grid","children":[{}]}}]}})",
        crossroads);
}

struct Grid {
    World world{WorldOptions{42}};
    RoadManager* planner = nullptr;
    Grid() {
        Log::SetCategoryThreshold("traffic", LogLevel::Error);  // misses ("No Path") are part of the mix
        RegisterPhysicsComponents();
        RegisterRenderComponents();
        RegisterTrafficComponents();
        ComponentRegistry::Instance().Register<GridId>();
        if (!LoadSceneText(world, GridScene(), "grid.json").ok) std::abort();
        planner = world.Find("roads")->GetComponent<RoadManager>();
    }
    Crossroad* At(int x, int z) { return world.Find("grid/" + Name(x, z))->GetComponent<Crossroad>(); }
    // A point on a random road of the grid.
    Vec3 RandomTarget() {
        Random& r = world.Rand();
        const float along = r.Range(2.0f, kBlock - 2);
        const int x = r.Range(0, kSide - 1), z = r.Range(0, kSide);
        const Vec3 p{kBlock * static_cast<float>(x) + along, 0, kBlock * static_cast<float>(z)};
        return r.Range(0, 2) == 0 ? p : Vec3{p.z, 0, p.x};
    }
};

// One search from one start crossroad (a truck without a remembered segment).
void BM_RouteOneTree(benchmark::State& state) {
    Grid grid;
    long nodes = 0, requests = 0, found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Vec3 target = grid.RandomTarget();
        Crossroad* start = grid.At(grid.world.Rand().Range(0, kSide), grid.world.Rand().Range(0, kSide));
        state.ResumeTiming();
        WayContainer way = grid.planner->FindPath(start, target, kDepth);
        benchmark::DoNotOptimize(way.dist);
        nodes += grid.planner->LastSearchStats().nodesExpanded;
        found += static_cast<bool>(way.nextPoint);
        ++requests;
    }
    state.counters["nodes_expanded"] = static_cast<double>(nodes) / static_cast<double>(requests);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(requests);
}
BENCHMARK(BM_RouteOneTree)->Unit(benchmark::kMicrosecond);

// A full planning request as the truck makes it: both trees of the remembered segment, storing the new one.
void BM_RouteRequest(benchmark::State& state) {
    Grid grid;
    std::vector<Vec3> path;
    grid.planner->FindPath(grid.RandomTarget(), kDepth, path);
    long nodes = 0, requests = 0, found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Vec3 target = grid.RandomTarget();
        state.ResumeTiming();
        const float dist = grid.planner->FindPath(target, kDepth, path);
        benchmark::DoNotOptimize(dist);
        nodes += grid.planner->LastSearchStats().nodesExpanded;
        found += dist > 0;
        ++requests;
    }
    state.counters["nodes_expanded"] = static_cast<double>(nodes) / static_cast<double>(requests);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(requests);
}
BENCHMARK(BM_RouteRequest)->Unit(benchmark::kMicrosecond);

// One 60 fps frame of 200 cars driving the grid: physics step with the crossroads' contacts, every car's
// speed control, rays and movement, and the release sequences.
void BM_CarsFrame(benchmark::State& state) {
    Grid grid;
    const Template* car = grid.world.Service<TemplateLibrary>().Find("Car");
    auto* handler = grid.world.Find("roads")->GetComponent<TrafficHandler>();
    handler->EnableTrafficOnStreet(grid.world.Find("grid"), std::vector<const Template*>(200, car));
    const size_t cars = grid.world.FindObjectsOfType<Car>().size();
    constexpr float kFrame = 1.0f / 60;
    grid.world.Time().setFixedDeltaTime(kFrame);
    for (int i = 0; i < 600; ++i) grid.world.Frame(kFrame);  // ten seconds to settle into traffic
    for (auto _ : state) grid.world.Frame(kFrame);
    state.counters["cars"] = static_cast<double>(cars);
}
BENCHMARK(BM_CarsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vb
