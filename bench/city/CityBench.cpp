// The shipped city (its scene and interface, loaded as the game loads them) under whatever GL ES 3.0 the
// machine has: the time from nothing to the first frame for a fresh save and for a save 20 buildings in,
// the cost of a frame of the nearly finished city, whole and around the current building, and an hour of
// headless play with the save on disk (HeadlessHour.cpp).
//   build/release/bench/city/city_bench      (SDL_VIDEODRIVER=offscreen unless set)
//   GFX_BENCH_PICTURES=dir also writes a picture of each view.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "CityGame.h"
#include "CitySave.h"
#include "gfx/Screenshot.h"

namespace vb {
namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Game time before the frames are timed: the rig's glide to the current building (1.2 s) is over and the
// restored brick parts have been merged into batches.
constexpr int kSettleFrames = 180;
// The whole-city zoom glides 0.4 s.
constexpr int kZoomFrames = 60;
// A player this far on has bought a few cars of every model; they drive the opened streets.
constexpr int kCarsPerModel = 3;
// Starts timed per save: each takes a fraction of a second.
constexpr int kLoadRuns = 5;

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// This run's saves, in a folder of its own that is removed at exit.
const fs::path& Scratch() {
    struct Folder {
        fs::path path = fs::temp_directory_path() / fmt::format("voxburg_city_bench_{}", getpid());
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

// The city's buildings and streets, read once from a throwaway game.
const CityPlan* Plan(benchmark::State& state) {
    static std::optional<CityPlan> plan;
    static std::string error;
    if (!plan && error.empty()) {
        CityPlan read;
        if (ReadCityPlan(Scratch() / "plan", read, error)) plan = std::move(read);
    }
    if (!plan) state.SkipWithError(error.c_str());
    return plan ? &*plan : nullptr;
}

// Every building but the last finished, the last one half built, every street open, cars driving.
CityStage NearlyFinished(const CityPlan& plan) {
    CityStage stage;
    stage.finished = static_cast<int>(plan.buildings.size()) - 1;
    stage.streets = plan.streets;
    stage.halfBuilt = true;
    stage.carsPerModel = kCarsPerModel;
    return stage;
}

void Picture(const Texture& frame, const std::string& name) {
    const char* dir = std::getenv("GFX_BENCH_PICTURES");
    if (!dir || !*dir) return;
    std::string error;
    if (!WritePng(frame, fs::path(dir) / (name + ".png"), error))
        fmt::print(stderr, "city_bench: {}\n", error);
}

// Writes the save of `stage` and starts the game on it in a window: false (the state skipped) when
// anything on the way fails or the game did not restore what was stored.
bool Start(benchmark::State& state, CityGame& game, const CityPlan& plan, const CityStage& stage, int w,
           int h) {
    const fs::path folder = Scratch() / "run";
    std::string error;
    const bool ok = WriteCitySave(plan, stage, folder, error) && game.OpenWindow(w, h, error) &&
                    game.StartGame(folder, error) && game.StartRenderer(error);
    if (!ok) {
        state.SkipWithError(("the city did not start: " + error).c_str());
        return false;
    }
    game.Frame();
    if (const std::string wrong = CheckRestore(plan, stage); !wrong.empty()) {
        state.SkipWithError(("the save was not restored: " + wrong).c_str());
        return false;
    }
    return true;
}

void Counters(benchmark::State& state, const CityGame& game) {
    const RenderStats& s = game.GetRenderer().LastStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["meshes"] = s.meshesDrawn;
    state.counters["batches"] = s.batchesDrawn;
    state.counters["merged"] = s.mergedRenderers;
    state.counters["culled"] = s.meshesCulled;
    // Rectangles of the merged batches left out as lying inside a neighbour (two triangles each).
    uint64_t hidden = 0;
    for (const StaticBatch* batch : game.GetRenderer().Batcher().Batches()) hidden += batch->hiddenFaces;
    state.counters["hidden_faces"] = static_cast<double>(hidden);
}

void CityFrame(benchmark::State& state, bool whole) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const CityPlan* plan = Plan(state);
    if (!plan) return;
    CityGame game;
    if (!Start(state, game, *plan, NearlyFinished(*plan), w, h)) return;
    for (int i = 0; i < kSettleFrames; ++i) game.Frame();
    if (whole) {
        state.counters["camera_distance"] = ViewWholeCity(game.GetWorld());
        for (int i = 0; i < kZoomFrames; ++i) game.Frame();
    }
    game.Frame(/*capture=*/true);
    Picture(game.Capture(), fmt::format("{}_{}x{}", whole ? "city" : "building", w, h));
    for (auto _ : state) game.Frame();
    Counters(state, game);
}

void BM_FullCityFrame(benchmark::State& state) {
    CityFrame(state, true);
}

void BM_CurrentBuildingFrame(benchmark::State& state) {
    CityFrame(state, false);
}

// From nothing to the first frame drawn, read back and finished: the window and its context, the game
// with its save and scene, the renderer, and the first frame (the restore of the save runs in it, when
// the scene starts). The save is written beforehand and not timed.
void BM_LoadToFirstFrame(benchmark::State& state) {
    const CityPlan* plan = Plan(state);
    if (!plan) return;
    CityStage stage;
    stage.finished = static_cast<int>(state.range(0));
    stage.streets = std::min(stage.finished, plan->streets);
    const fs::path folder = Scratch() / "run";
    // The first start of the process also pays for what every later one finds ready (the video
    // subsystem, the driver's first programs, cold file caches); it is run untimed, once, so that the
    // two saves compare like with like.
    static bool warmedUp = false;
    if (!warmedUp) {
        warmedUp = true;
        std::string error;
        CityGame game;
        if (WriteCitySave(*plan, {}, folder, error) && game.OpenWindow(540, 960, error) &&
            game.StartGame(folder, error) && game.StartRenderer(error))
            game.Frame();
    }
    double window = 0, scene = 0, renderer = 0, frame = 0;
    for (auto _ : state) {
        std::string error;
        if (!WriteCitySave(*plan, stage, folder, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        CityGame game;
        const auto t0 = Clock::now();
        const bool windowOk = game.OpenWindow(540, 960, error);
        const auto t1 = Clock::now();
        const bool sceneOk = windowOk && game.StartGame(folder, error);
        const auto t2 = Clock::now();
        if (!sceneOk || !game.StartRenderer(error)) {
            state.SkipWithError(("the city did not start: " + error).c_str());
            break;
        }
        const auto t3 = Clock::now();
        game.Frame(/*capture=*/true);
        game.Swap();
        const auto t4 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t4 - t0).count());
        window += Ms(t0, t1);
        scene += Ms(t1, t2);
        renderer += Ms(t2, t3);
        frame += Ms(t3, t4);
        if (const std::string wrong = CheckRestore(*plan, stage); !wrong.empty()) {
            state.SkipWithError(("the save was not restored: " + wrong).c_str());
            break;
        }
        Picture(game.Capture(), fmt::format("first_frame_{}", stage.finished));
    }
    const double n = std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters["window_ms"] = window / n;
    state.counters["scene_ms"] = scene / n;
    state.counters["renderer_ms"] = renderer / n;
    state.counters["first_frame_ms"] = frame / n;
}

BENCHMARK(BM_LoadToFirstFrame)
    ->Arg(0)
    ->Arg(20)
    ->UseManualTime()
    ->Iterations(kLoadRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullCityFrame)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->UseRealTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurrentBuildingFrame)
    ->Args({540, 960})
    ->UseRealTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vb
