// What the crew's walking costs: one frame of 50 agents crossing a 200 × 200 ground with 40 obstacles, the
// time until the mesh is up to date after an obstacle comes or goes, and building the mesh.
#include <benchmark/benchmark.h>

#include <random>

#include "log/Log.h"
#include "navigation/NavigationComponents.h"
#include "scene/SceneObject.h"
#include "scene/World.h"

namespace vb {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kHalfGround = 100.0f;  // units: the ground is 200 × 200
constexpr int kAgents = 50;
constexpr int kObstacles = 40;

struct City {
    World world;
    std::mt19937 rng{7};
    std::vector<NavAgent*> agents;

    City(int agentCount, int obstacleCount) {
        Log::SetThreshold(LogLevel::Warning);
        RegisterNavigationComponents();
        NavGround& g = world.CreateObject("ground").AddComponent<NavGround>();
        g.m_min = {-kHalfGround, -kHalfGround};
        g.m_max = {kHalfGround, kHalfGround};
        std::uniform_real_distribution<float> where(-kHalfGround + 10, kHalfGround - 10), size(2, 8);
        for (int i = 0; i < obstacleCount; ++i) {
            SceneObject& o = world.CreateObject("building");
            o.SetPosition({where(rng), 0, where(rng)});
            o.SetRotation(EulerDegrees({0, where(rng), 0}));
            NavMeshObstacle& ob = o.AddComponent<NavMeshObstacle>();
            ob.m_center = {0, 2, 0};
            ob.m_size = {size(rng), 4, size(rng)};
        }
        for (int i = 0; i < agentCount; ++i) {
            SceneObject& o = world.CreateObject("worker");
            o.SetPosition(RandomPoint());
            agents.push_back(&o.AddComponent<NavAgent>());
        }
        NavigationWorld::Of(world).Sync();
    }

    Vec3 RandomPoint() {
        std::uniform_real_distribution<float> where(-kHalfGround + 2, kHalfGround - 2);
        return {where(rng), 0, where(rng)};
    }

    // Agents that arrived (or found no way) set off across the ground again.
    void KeepWalking() {
        for (NavAgent* a : agents)
            if (!a->pathPending() && a->remainingDistance() < 0.5f) a->SetDestination(RandomPoint());
    }
};

void BM_AgentsFrame(benchmark::State& state) {
    City city(kAgents, kObstacles);
    for (NavAgent* a : city.agents) a->SetDestination(city.RandomPoint());
    for (int i = 0; i < 120; ++i) city.world.Frame(kDt);  // paths planned, everybody walking
    for (auto _ : state) {
        city.KeepWalking();
        city.world.Frame(kDt);
    }
    int walking = 0;
    for (NavAgent* a : city.agents) walking += glm::length(a->velocity()) > 0.1f;
    state.counters["walking"] = walking;  // agents under way at the end: the frame measured real walking
}
BENCHMARK(BM_AgentsFrame)->Unit(benchmark::kMillisecond);

// An obstacle at the corner of four tiles (tiles are 16 units), so it rebuilds four of them.
struct Toggled {
    City city{kAgents, kObstacles};
    NavMeshObstacle* box = nullptr;
    Toggled() {
        SceneObject& o = city.world.CreateObject("crate");
        o.SetPosition({-100 + 16 * 6, 0, -100 + 16 * 6});
        box = &o.AddComponent<NavMeshObstacle>();
        box->m_size = {4, 2, 4};
        o.SetActive(false);
        NavigationWorld::Of(city.world).Sync();
    }
};

void BM_ObstacleAddUntilUpToDate(benchmark::State& state) {
    Toggled t;
    NavigationWorld& nav = NavigationWorld::Of(t.city.world);
    for (auto _ : state) {
        t.box->Object().SetActive(true);
        nav.Sync();
        state.PauseTiming();
        t.box->Object().SetActive(false);
        nav.Sync();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ObstacleAddUntilUpToDate)->Unit(benchmark::kMillisecond);

void BM_ObstacleRemoveUntilUpToDate(benchmark::State& state) {
    Toggled t;
    NavigationWorld& nav = NavigationWorld::Of(t.city.world);
    for (auto _ : state) {
        state.PauseTiming();
        t.box->Object().SetActive(true);
        nav.Sync();
        state.ResumeTiming();
        t.box->Object().SetActive(false);
        nav.Sync();
    }
}
BENCHMARK(BM_ObstacleRemoveUntilUpToDate)->Unit(benchmark::kMillisecond);

// The frame after an obstacle came or went: every walking agent plans again.
void BM_FrameAfterObstacleToggle(benchmark::State& state) {
    Toggled t;
    for (NavAgent* a : t.city.agents) a->SetDestination(t.city.RandomPoint());
    for (int i = 0; i < 120; ++i) t.city.world.Frame(kDt);
    for (auto _ : state) {
        t.box->Object().SetActive(!t.box->Object().ActiveSelf());
        t.city.KeepWalking();
        t.city.world.Frame(kDt);
    }
}
BENCHMARK(BM_FrameAfterObstacleToggle)->Unit(benchmark::kMillisecond);

void BM_BuildGround200(benchmark::State& state) {
    City city(0, 0);
    NavigationWorld& nav = NavigationWorld::Of(city.world);
    for (auto _ : state) benchmark::DoNotOptimize(nav.Build());
}
BENCHMARK(BM_BuildGround200)->Unit(benchmark::kMillisecond);

void BM_BuildGround200With40Obstacles(benchmark::State& state) {
    City city(0, kObstacles);
    NavigationWorld& nav = NavigationWorld::Of(city.world);
    for (auto _ : state) benchmark::DoNotOptimize(nav.Build());
}
BENCHMARK(BM_BuildGround200With40Obstacles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vb
