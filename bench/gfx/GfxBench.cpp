// Frame cost of the full city under whatever GL ES 3.0 the machine has (Mesa's software renderer in CI):
// draw calls, triangles and time per frame at two phone sizes, and the time to the first frame.
//   build/release/bench/gfx/gfx_bench            (SDL_VIDEODRIVER=offscreen unless set)
//   GFX_BENCH_PICTURES=dir also writes a picture of each view.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "SyntheticCity.h"
#include "assets/AssetStore.h"
#include "gfx/GfxWindow.h"
#include "gfx/Renderer.h"
#include "gfx/Screenshot.h"

namespace vb {
namespace {

constexpr int kWarmupFrames = 40;  // the half-built building's parts are merged by then
constexpr float kFrame = 1.0f / 60;

std::unique_ptr<GfxWindow> OpenWindow(benchmark::State& state, int w, int h) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions options;
    options.width = w;
    options.height = h;
    options.vsync = false;
    std::string error;
    auto window = GfxWindow::Open(options, error);
    if (!window) state.SkipWithError(("no GL ES 3.0 context: " + error).c_str());
    return window;
}

void Picture(const Texture& frame, const std::string& name) {
    if (const char* dir = std::getenv("GFX_BENCH_PICTURES")) {
        std::string error;
        WritePng(frame, std::string(dir) + "/" + name + ".png", error);
    }
}

void CityFrame(benchmark::State& state, bool whole) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto window = OpenWindow(state, w, h);
    if (!window) return;
    World world;
    const Vec2 size = window->DrawableSize();
    SyntheticCity city = BuildSyntheticCity(world, size);
    if (!whole) FrameCurrentBuilding(city);
    Renderer renderer;
    std::string error;
    if (!renderer.Init(&world.Service<AssetStore>(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    float t = 0;
    const auto step = [&] {
        t += kFrame;
        MoveTraffic(city, t);
        world.Frame(kFrame);
        renderer.Render(size);
        glFinish();  // the software renderer draws asynchronously; count all of its work
    };
    for (int i = 0; i < kWarmupFrames; ++i) step();
    Picture(Renderer::ReadPixels(size),
            std::string(whole ? "city_" : "building_") + std::to_string(w) + "x" + std::to_string(h));
    for (auto _ : state) step();
    const RenderStats& s = renderer.LastStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["merged"] = s.mergedRenderers;
    state.counters["culled"] = s.meshesCulled;
    state.counters["voxels"] = static_cast<double>(city.voxels);
}

void BM_WholeCityFrame(benchmark::State& state) {
    CityFrame(state, true);
}
void BM_CurrentBuildingFrame(benchmark::State& state) {
    CityFrame(state, false);
}

// From nothing to the first frame on screen: window and context, programs, font atlas, and the upload
// of every mesh of the city. The city's meshes are built first and timed apart (the game builds them
// from its save and caches, which is not the window's work).
void BM_TimeToFirstFrame(benchmark::State& state) {
    double sceneSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto window = OpenWindow(state, 540, 960);
        if (!window) return;
        World world;
        const auto beforeScene = std::chrono::steady_clock::now();
        SyntheticCity city = BuildSyntheticCity(world, window->DrawableSize());
        const auto afterScene = std::chrono::steady_clock::now();
        Renderer renderer;
        std::string error;
        renderer.Init(&world.Service<AssetStore>(), error);
        world.Frame(kFrame);
        renderer.Render(window->DrawableSize());
        window->Swap();
        glFinish();
        const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sceneSeconds = std::chrono::duration<double>(afterScene - beforeScene).count();
        state.SetIterationTime(total - sceneSeconds);
    }
    state.counters["scene_build_ms"] = sceneSeconds * 1000.0;
}

BENCHMARK(BM_WholeCityFrame)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK(BM_CurrentBuildingFrame)->Args({540, 960})->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TimeToFirstFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vb
