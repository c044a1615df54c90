// What a player feels of the game loop: the cost of one frame of a busy city (20 workers shuttling, the
// truck, 50 cars), and how fast the headless game plays an hour with the bot pressing the road button.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/AssetStore.h"
#include "crew/WorkersHeap.h"
#include "game/GameFlowComponents.h"
#include "game/GameProc.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "scenefile/SceneFile.h"
#include "traffic/Car.h"
#include "traffic/CarShop.h"
#include "traffic/TrafficHandler.h"
#include "ui/GameUI.h"

namespace vb {
namespace {

constexpr float kDt = 1.0f / 60.0f;

std::unique_ptr<World> LoadCity(int workers) {
    auto world = std::make_unique<World>();
    RegisterAllGameComponents();
    world->Service<AssetStore>().SetRoot(VOXBURG_TEST_CITY);
    Stats::Instance().SetWorkers(workers);
    if (!LoadSceneFile(*world, std::string(VOXBURG_TEST_CITY) + "/city.json").ok) return nullptr;
    return world;
}

// Fills both streets with cars of the shop's first template, as a player who bought them would see.
int AddCars(World& world, int count) {
    SceneObject* roads = world.Find("roads");
    const CarShop* shop = world.Find("shop")->GetComponent<CarShop>();
    const Template* car = shop->GetCarByIndex(0);
    world.Find("streets/street_1")->SetActive(true);
    std::vector<const Template*> cars(static_cast<size_t>(count), car);
    roads->GetComponent<TrafficHandler>()->EnableTrafficOnStreet(
        {world.Find("streets/street_0"), world.Find("streets/street_1")}, cars);
    return static_cast<int>(world.FindObjectsOfType<Car>().size());
}

// Arguments: workers, cars.
void BM_CityFrame(benchmark::State& state) {
    Log::SetThreshold(LogLevel::Warning);
    auto world = LoadCity(static_cast<int>(state.range(0)));
    if (!world) {
        state.SkipWithError("the test city did not load");
        return;
    }
    const int cars = state.range(1) > 0 ? AddCars(*world, static_cast<int>(state.range(1))) : 0;
    // Past the start sequence: the crew shuttles between the truck and the first house.
    for (int i = 0; i < 600; ++i) world->Frame(kDt);
    for (auto _ : state) world->Frame(kDt);
    state.counters["workers"] = static_cast<double>(WorkersHeap::Instance()->m_workers.size());
    state.counters["cars"] = cars;
}
BENCHMARK(BM_CityFrame)
    ->Args({20, 50})
    ->Args({20, 0})
    ->Args({1, 0})
    ->Args({1, 50})
    ->Unit(benchmark::kMicrosecond);

// One simulated hour of a fresh city with the default crew, the bot opening each next street.
void BM_CityHour(benchmark::State& state) {
    Log::SetThreshold(LogLevel::Warning);
    double simulated = 0;
    int completed = 0;
    for (auto _ : state) {
        auto world = LoadCity(1);
        if (!world) {
            state.SkipWithError("the test city did not load");
            return;
        }
        GameProc* flow = GameProc::Instance();
        const GameUI* hud = flow->m_gameUI.get();
        const int frames = static_cast<int>(3600 / kDt);
        for (int i = 0; i < frames; ++i) {
            world->Frame(kDt);
            if (hud->RoadBtnVisible()) flow->OnRoadBulding();
        }
        simulated += 3600;
        completed = Stats::Instance().level();
    }
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["houses_done"] = completed;
}
BENCHMARK(BM_CityHour)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vb
