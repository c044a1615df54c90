// What loading and growing a building costs: .vox parsing over the shared sample models, the grid built
// from a model against the grid decoded from its cache, a delivery's mesh part, the finished form.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "scene/World.h"
#include "vox/VoxReader.h"
#include "vox/VoxScene.h"
#include "vox/VoxWriter.h"
#include "voxel/MeshHandler.h"
#include "voxel/VoxCacheCodec.h"
#include "voxel/VoxLoader.h"

namespace vb {
namespace {

namespace fs = std::filesystem;

// Passing an error code when the directory is opened turns a missing folder into an empty list
// instead of an exception, which is why benchmarks over the samples test for emptiness first.
std::vector<std::vector<uint8_t>> LoadSamples() {
    std::vector<std::vector<uint8_t>> out;
    const fs::path dir = fs::path(VOXBURG_SHARED_DIR) / "vox-samples";
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".vox") files.push_back(e.path());
    // Directory iteration order is unspecified; sorting gives every run the same model order.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

// The static is filled on the first call. Benchmarks touch Samples() before their timed loop, so
// disk reads stay out of the measurements.
const std::vector<std::vector<uint8_t>>& Samples() {
    static const auto samples = LoadSamples();
    return samples;
}

size_t TotalBytes() {
    size_t n = 0;
    for (const auto& s : Samples()) n += s.size();
    return n;
}

void BM_ParseSamples(benchmark::State& state) {
    if (Samples().empty()) return state.SkipWithError("no sample models");
    for (auto _ : state)
        for (const auto& s : Samples()) {
            VoxError err;
            benchmark::DoNotOptimize(ReadVox(s, err));
        }
    // Each iteration parses the whole set, so bytes processed is iterations times the set's total
    // size.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes()));
}
BENCHMARK(BM_ParseSamples)->Unit(benchmark::kMillisecond);

// Times both steps together; the difference from BM_ParseSamples is roughly what flattening costs.
void BM_ParseAndFlattenSamples(benchmark::State& state) {
    if (Samples().empty()) return state.SkipWithError("no sample models");
    for (auto _ : state)
        for (const auto& s : Samples()) {
            VoxError err;
            auto f = ReadVox(s, err);
            benchmark::DoNotOptimize(FlattenVox(*f, err));
        }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes()));
}
BENCHMARK(BM_ParseAndFlattenSamples)->Unit(benchmark::kMillisecond);

// A 64 x 96 x 64 (x, y up, z) tower: walls with windows, a floor every six layers, a colour per storey.
std::vector<uint8_t> TowerModel() {
    VoxFile f;
    // Sizes are in the file's axis order, where z is up: the tower's depth comes second and its
    // height of 96 last.
    VoxModel m{64, 64, 96, {}};
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 64; ++x)
            for (int z = 0; z < 64; ++z) {
                const bool wall = x == 0 || z == 0 || x == 63 || z == 63;
                // Windows take layers 2 to 4 of each storey, so they never cut a floor layer.
                // Along the wall at z = 0, x = 0 and 1 stay solid and x = 2, 3 and 4 open,
                // repeating every five cells.
                const bool window = wall && y % 6 >= 2 && y % 6 <= 4 && (x + z) % 5 >= 2;
                const bool floor = y % 6 == 0;
                if ((wall && !window) || floor) {
                    // Walls take 10 to 25, one index per storey (y = 95 gives 10 + 15). Floors
                    // take 100 to 102 in 16-cell patches: x = 20, z = 40 gives (1 + 2) % 3 = 0, so
                    // 100. Where a floor meets the outer wall, the wall colour wins.
                    const auto c = static_cast<uint8_t>(wall ? 10 + y / 6 : 100 + (x / 16 + z / 16) % 3);
                    m.voxels.push_back(
                        {static_cast<uint8_t>(x), static_cast<uint8_t>(z), static_cast<uint8_t>(y), c});
                }
            }
    f.models.push_back(std::move(m));
    VoxError err;
    return *WriteVox(f, err);
}

struct Building {
    std::vector<uint8_t> vox;
    BrickGrid grid;
    std::vector<uint8_t> cache;
    size_t bricks = 0;
    Vec3Int n{0};
};

// The largest sample model, or the tower when the samples are absent.
const Building& BigBuilding() {
    static const Building b = [] {
        Building out;
        out.vox = TowerModel();
        // Size here means bytes of the file, not bricks. The tower stays unless a sample is
        // strictly larger.
        for (const auto& s : Samples())
            if (s.size() > out.vox.size()) out.vox = s;
        World world;
        VoxLoader& l = world.CreateObject("b").AddComponent<VoxLoader>();
        VoxError err;
        l.Build(*FlattenVox(*ReadVox(out.vox, err), err));
        // The grid is copied out because the loader and its world end with this lambda.
        out.grid = *l.Grid();
        out.cache = *EncodeVoxCache(out.grid);
        out.bricks = static_cast<size_t>(l.m_totalVoxels);
        out.n = l.m_cacheMapSize;
        return out;
    }();
    return b;
}

// Covers the full path from file bytes to grid: parse, flatten and build. One loader is rebuilt in
// every iteration, so creating the object is not timed.
void BM_GridFromVoxModel(benchmark::State& state) {
    const Building& b = BigBuilding();
    World world;
    VoxLoader& l = world.CreateObject("b").AddComponent<VoxLoader>();
    for (auto _ : state) {
        VoxError err;
        auto file = ReadVox(b.vox, err);
        l.Build(*FlattenVox(*file, err));
        benchmark::DoNotOptimize(l.Grid());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * b.bricks));
    state.counters["bricks"] = static_cast<double>(b.bricks);
    state.counters["file_MB"] = static_cast<double>(b.vox.size()) / 1e6;
}
BENCHMARK(BM_GridFromVoxModel)->Unit(benchmark::kMillisecond);

void BM_GridFromCache(benchmark::State& state) {
    const Building& b = BigBuilding();
    for (auto _ : state) {
        BrickGrid grid;
        // The grid has to be sized before decoding, to one more than n on each axis: an n of 63 is
        // reset to 64. A fresh grid per iteration keeps this setup inside the measured time.
        grid.Reset(b.n + Vec3Int{1});
        VoxCacheDecoder d(b.cache, grid, b.n);
        benchmark::DoNotOptimize(d.Finish());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * b.bricks));
    state.counters["cache_MB"] = static_cast<double>(b.cache.size()) / 1e6;
    // These two counters are constants entered here, not results of the loop.
    state.counters["grid_bytes_per_cell"] = 1;
    state.counters["grid_bytes_per_brick"] = 0;
}
BENCHMARK(BM_GridFromCache)->Unit(benchmark::kMillisecond);

void BM_HandOutAllBricks(benchmark::State& state) {
    const Building& b = BigBuilding();
    World world;
    VoxLoader& l = world.CreateObject("b").AddComponent<VoxLoader>();
    VoxError err;
    // Parsed and flattened once, since only handing out bricks is of interest here.
    const VoxGrid model = *FlattenVox(*ReadVox(b.vox, err), err);
    for (auto _ : state) {
        // The inner loop runs until AddBrick has nothing left, so the loader must be built again
        // for each iteration, with the clock stopped.
        state.PauseTiming();
        l.Build(model);
        state.ResumeTiming();
        while (auto u = l.AddBrick()) benchmark::DoNotOptimize(u);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * b.bricks));
}
BENCHMARK(BM_HandOutAllBricks)->Unit(benchmark::kMillisecond);

void BM_MeshPartOfFiveBricks(benchmark::State& state) {
    World world;
    VoxLoader& l = world.CreateObject("b").AddComponent<VoxLoader>();
    VoxError err;
    l.Build(*FlattenVox(*ReadVox(TowerModel(), err), err));
    std::vector<VoxUnit> bricks;
    while (auto u = l.AddBrick()) bricks.push_back(*u);
    size_t at = 0;
    for (auto _ : state) {
        // Steps through the bricks in groups of five and wraps before a group would run past the
        // end. With 12 bricks the starts are 0, 5, 0, 5: the last two are never meshed.
        if (at + 5 > bricks.size()) at = 0;
        benchmark::DoNotOptimize(MeshHandler::CreateMesh({bricks.data() + at, 5}, l.m_voxSize));
        at += 5;
    }
}
BENCHMARK(BM_MeshPartOfFiveBricks);

// Counts the cell faces that border an empty cell or the outside of the grid. A lone brick gives
// 6, two touching bricks give 10.
size_t ExposedFaces(const BrickGrid& g) {
    const Vec3Int e = g.Extent();
    size_t n = 0;
    // Contains must come first: neighbours at -1 or at the extent lie outside the grid and count
    // as empty.
    auto filled = [&](int x, int y, int z) { return g.Contains(x, y, z) && g.At(x, y, z); };
    for (int y = 0; y < e.y; ++y)
        for (int x = 0; x < e.x; ++x)
            for (int z = 0; z < e.z; ++z)
                if (g.At(x, y, z))
                    n += !filled(x + 1, y, z) + !filled(x - 1, y, z) + !filled(x, y + 1, z) +
                         !filled(x, y - 1, z) + !filled(x, y, z + 1) + !filled(x, y, z - 1);
    return n;
}

void BM_FinishedFormOfTower(benchmark::State& state) {
    World world;
    VoxLoader& l = world.CreateObject("b").AddComponent<VoxLoader>();
    VoxError err;
    l.Build(*FlattenVox(*ReadVox(TowerModel(), err), err));
    const BrickGrid& g = *l.Grid();
    size_t vertices = 0;
    // The same 0.5 scale is used for the run-box mesh below. The count from the last iteration is
    // kept for the counters.
    for (auto _ : state) vertices = MeshHandler::CreateSolidMesh(g, {0, 0, 0}, 0.5f)->VertexCount();
    std::vector<VoxUnit> bricks;
    while (auto u = l.AddBrick()) bricks.push_back(*u);
    const size_t runVertices = MeshHandler::CreateMesh(bricks, 0.5f)->VertexCount();
    const size_t faces = ExposedFaces(g);
    // The rate flag multiplies the cells by the iterations and divides by time; the invert flag
    // turns that into seconds per cell. For 400,000 cells at 2 ms per iteration the value is 5e-9,
    // printed with a nano suffix.
    state.counters["ns_per_cell"] =
        benchmark::Counter(static_cast<double>(g.CellCount()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["run_box_vertices"] = static_cast<double>(runVertices);
    state.counters["face_quad_vertices"] = static_cast<double>(faces * 4);
    // Four vertices make a quad. A value of 1 means no merging; a flat patch of 12 faces covered
    // by one quad would give 1/12.
    state.counters["quads_per_face"] = static_cast<double>(vertices / 4) / static_cast<double>(faces);
}
BENCHMARK(BM_FinishedFormOfTower)->Unit(benchmark::kMillisecond);

// Greedy quads per exposed face over the real models (the median over the sample set).
void BM_FinishedFormOfSamples(benchmark::State& state) {
    if (Samples().empty()) return state.SkipWithError("no sample models");
    std::vector<BrickGrid> grids;
    World world;
    for (const auto& s : Samples()) {
        VoxLoader& l = world.CreateObject("b").AddComponent<VoxLoader>();
        VoxError err;
        l.Build(*FlattenVox(*ReadVox(s, err), err));
        // Stores a copy, so the timed loop works on plain grids without going through the loaders.
        grids.push_back(*l.Grid());
    }
    std::vector<double> ratios;
    size_t cells = 0;
    for (auto _ : state) {
        // Both are restarted per iteration: the ratios end up with one entry per sample, and cells
        // holds one iteration's total, as the rate counter below expects.
        ratios.clear();
        cells = 0;
        for (const BrickGrid& g : grids) {
            const auto mesh = MeshHandler::CreateSolidMesh(g, {0, 0, 0}, 0.5f);
            cells += g.CellCount();
            // Counting exposed faces walks the entire grid and would otherwise distort the time
            // per cell.
            state.PauseTiming();
            ratios.push_back(static_cast<double>(mesh->VertexCount() / 4) /
                             static_cast<double>(ExposedFaces(g)));
            state.ResumeTiming();
        }
    }
    std::sort(ratios.begin(), ratios.end());
    // For an even number of samples this picks the upper middle: with four ratios, the third
    // smallest. The emptiness check at the top keeps the index valid.
    state.counters["median_quads_per_face"] = ratios[ratios.size() / 2];
    state.counters["ns_per_cell"] =
        benchmark::Counter(static_cast<double>(cells),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// The count is fixed because paused work does not count towards the library's time target, so a
// free choice could make the real run far longer.
BENCHMARK(BM_FinishedFormOfSamples)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vb
