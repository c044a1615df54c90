// What one physics step costs with the city's kind of load: many colliders moved by scripts (workers,
// cars) and trigger volumes (crossroads, building sites), contacts dispatched to components.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "physics/BoxCollider.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"
#include "scene/World.h"

namespace vb {
namespace {

constexpr int kMovers = 1000;
constexpr int kTriggersPerSide = 10;  // 100 trigger volumes on a grid
constexpr float kStep = 0.02f;        // seconds
constexpr float kMoverSpeed = 3.0f;   // units per second, about a walking worker

struct Counter : Component {
    long* notices = nullptr;
    void OnContactBegin(const Contact&) override { ++*notices; }
    void OnContactStay(const Contact&) override { ++*notices; }
    void OnContactEnd(const Contact&) override { ++*notices; }
};

struct City {
    World world;
    std::vector<SceneObject*> movers;
    std::vector<Vec3> centres;
    long notices = 0;
    float time = 0;

    // `side` is the width of the square the movers walk in; the triggers spread over the same square.
    City(float side, bool bodies) {
        const float spacing = side / kTriggersPerSide;
        for (int i = 0; i < kTriggersPerSide; ++i) {
            for (int j = 0; j < kTriggersPerSide; ++j) {
                SceneObject& t = world.CreateObject("crossroad");
                t.SetPosition({(i + 0.5f) * spacing, 0, (j + 0.5f) * spacing});
                auto& s = t.AddComponent<SphereCollider>();
                s.m_radius = spacing * 0.2f;
                s.m_isTrigger = true;
                t.AddComponent<Counter>().notices = &notices;
            }
        }
        Random& rand = world.Rand();
        for (int i = 0; i < kMovers; ++i) {
            SceneObject& m = world.CreateObject("walker");
            const Vec3 c{rand.Range(0.0f, side), 0.5f, rand.Range(0.0f, side)};
            centres.push_back(c);
            m.SetPosition(c);
            if (i % 2)
                m.AddComponent<BoxCollider>().m_size = {0.6f, 1.0f, 0.6f};
            else
                m.AddComponent<SphereCollider>().m_radius = 0.4f;
            if (bodies) m.AddComponent<Rigidbody>().m_isKinematic = true;
            m.AddComponent<Counter>().notices = &notices;
            movers.push_back(&m);
        }
    }

    // Every mover walks its own circle, as a script would move it.
    void Move() {
        time += kStep;
        for (size_t i = 0; i < movers.size(); ++i) {
            const float radius = 3.0f + static_cast<float>(i % 7);
            const float a = time * kMoverSpeed / radius + static_cast<float>(i);
            movers[i]->SetPosition(centres[i] + Vec3(std::cos(a), 0, std::sin(a)) * radius);
        }
    }
};

void StepWithContacts(benchmark::State& state) {
    City city(static_cast<float>(state.range(0)), state.range(1) != 0);
    PhysicsWorld& physics = PhysicsWorld::Of(city.world);
    for (int i = 0; i < 10; ++i) {  // settle the pairs first
        city.Move();
        physics.OnFixedStep(kStep);
    }
    city.notices = 0;
    size_t contacts = 0;
    for (auto _ : state) {
        city.Move();
        physics.OnFixedStep(kStep);
        contacts += physics.ContactCount();
    }
    state.counters["contacts"] = static_cast<double>(contacts) / static_cast<double>(state.iterations());
    state.counters["notices"] = static_cast<double>(city.notices) / static_cast<double>(state.iterations());
}
// Args: side of the square in units, whether the movers carry kinematic bodies.
BENCHMARK(StepWithContacts)
    ->ArgNames({"side", "bodies"})
    ->Args({200, 1})
    ->Args({200, 0})
    ->Args({60, 1})
    ->Unit(benchmark::kMicrosecond);

void MoveOnly(benchmark::State& state) {
    City city(200, true);
    for (auto _ : state) city.Move();
}
BENCHMARK(MoveOnly)->Unit(benchmark::kMicrosecond);

void RaycastAcrossTheCity(benchmark::State& state) {
    City city(200, true);
    PhysicsWorld& physics = PhysicsWorld::Of(city.world);
    physics.OnFixedStep(kStep);
    Random& rand = city.world.Rand();
    long hits = 0;
    for (auto _ : state) {
        const Ray ray{{rand.Range(0.0f, 200.0f), 0.5f, -5}, {0, 0, 1}};
        hits += physics.Raycast(ray, 50).has_value();
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(RaycastAcrossTheCity)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vb
