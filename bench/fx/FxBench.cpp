// What one frame of effects costs: a runner with 100 effects running side by side, mixed kinds, some of
// them aimed at named children.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "CountAllocations.h"
#include "fx/EffectProc.h"
#include "fx/FxMove.h"
#include "fx/FxRotate.h"
#include "fx/FxScale.h"
#include "scene/World.h"

namespace vb {
namespace {

constexpr int kEffects = 100;
constexpr int kChildren = 10;
constexpr float kLongTime = 1e6f;  // seconds: nothing ends while we measure
constexpr float kFrame = 1.0f / 60.0f;

EffectProc& Fill(World& world) {
    SceneObject& obj = world.CreateObject("runner");
    for (int c = 0; c < kChildren; ++c) world.CreateObject("part_" + std::to_string(c), &obj);
    EffectProc& proc = EffectProc::GetProc(obj);
    for (int i = 0; i < kEffects; ++i) {
        Effect* fx = nullptr;
        switch (i % 5) {
            case 0:
                fx = proc.Add<FxMoveTo>(Vec3(1, 2, 3), i % 2 == 0, kLongTime, true);
                break;
            case 1:
                fx = proc.Add<FxScale>(1.0f, 2.0f, kLongTime, true);
                break;
            case 2:
                fx = proc.Add<FxRotateY>(0.0f, 90.0f, kLongTime, true);
                break;
            case 3:
                fx = proc.Add<FxRotateQ>(kQuatIdentity, AngleAxis(90, kVec3Up), kLongTime, false, true);
                break;
            default:
                fx = proc.Add<FxMove>(Vec3(0, 1, 0), kLongTime, true);
                break;
        }
        if (i % 2 == 1) fx->SetTargetObjName("part_" + std::to_string(i % kChildren));
    }
    return proc;
}

// The queue step alone.
void BM_UpdateEffects100(benchmark::State& state) {
    World world;
    EffectProc& proc = Fill(world);
    world.Frame(kFrame);  // the runner starts and every effect with it
    const long allocationsBefore = g_allocations;
    for (auto _ : state) {
        proc.UpdateEffects();
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(g_allocations - allocationsBefore) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kEffects);
}
BENCHMARK(BM_UpdateEffects100);

// A whole frame of a world that holds only that runner (clock, updates, systems).
void BM_FrameWith100Effects(benchmark::State& state) {
    World world;
    Fill(world);
    world.Frame(kFrame);
    for (auto _ : state) world.Frame(kFrame);
}
BENCHMARK(BM_FrameWith100Effects);

}  // namespace
}  // namespace vb
