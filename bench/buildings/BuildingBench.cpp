// What a building costs while the player watches: one delivery (bricks laid and its mesh part made), the
// load of a building from its cache, the start-up restore of saved bricks; and what the bake tool costs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/tools/bake/Bake.h"
#include "assets/AssetStore.h"
#include "game/Stats.h"
#include "physics/BoxCollider.h"
#include "prefs/PrefStore.h"
#include "scene/World.h"
#include "vox/VoxWriter.h"
#include "voxel/VoxCache.h"
#include "voxel/VoxLoader.h"
#include "voxel/VoxObject.h"

namespace vb {
namespace {

namespace fs = std::filesystem;

// A solid block of bricks in patches of colour, like a wall of a few materials: runs along z are a few
// bricks long.
std::vector<uint8_t> BlockModel(int sx, int sy, int sz) {
    VoxFile f;
    VoxModel m{sx, sy, sz, {}};
    for (int z = 0; z < sz; ++z)
        for (int y = 0; y < sy; ++y)
            for (int x = 0; x < sx; ++x)
                m.voxels.push_back({static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(z),
                                    static_cast<uint8_t>(1 + (x / 3 + y / 4 + z / 2) % 12)});
    f.models.push_back(std::move(m));
    VoxError err;
    return *WriteVox(f, err);
}

// A running game whose assets hold one model (and, when asked, its cache).
struct Game {
    fs::path root = fs::temp_directory_path() / ("voxburg-bench-" + std::to_string(::getpid()));
    std::unique_ptr<World> world = std::make_unique<World>();
    bake::BakedModel baked;

    Game(int sx, int sy, int sz, bool withCache) {
        fs::create_directories(root / "Vox");
        const auto bytes = BlockModel(sx, sy, sz);
        std::ofstream(root / "Vox/block.vox", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        baked = *bake::BakeModel(*bake::LoadModel(bytes, nullptr), 0.5f, "block", nullptr);
        world->Service<AssetStore>().SetRoot(root);
        if (withCache) bake::WriteIfChanged(VoxCache::CacheFile("Vox/block.vox"), baked.cache, nullptr);
        world->Frame(3.5f);  // past the first seconds: parts drop in as they do in play
    }
    ~Game() {
        world.reset();
        fs::remove_all(root);
    }
    VoxObject& Building(const std::string& guid) {
        SceneObject& o = world->CreateObject("house");
        VoxLoader& l = o.AddComponent<VoxLoader>();
        l.m_fileName = "Vox/block.vox";
        l.m_cacheMapSize = baked.size;
        l.m_cacheMapOffset = baked.offset;
        l.m_totalVoxels = baked.totalVoxels;
        o.AddComponent<BoxCollider>().m_size = Vec3(10);
        VoxObject& b = o.AddComponent<VoxObject>();
        b.m_guid = guid;
        return b;
    }
    void Drop(VoxObject& b) {
        world->Destroy(&b.Object());
        world->FlushDestroyed();
    }
};

void BM_Delivery(benchmark::State& state) {
    const int bricks = static_cast<int>(state.range(0));
    Game game(64, 64, 24, true);
    VoxObject* b = &game.Building("bench-delivery");
    b->StartBuild();
    b->AddBrick(1);  // the first part of a building is always made at once
    for (auto _ : state) {
        if (b->GetVoxels() + bricks >= b->GetTotalVoxels()) {
            state.PauseTiming();
            game.Drop(*b);
            b = &game.Building("bench-delivery");
            b->StartBuild();
            b->AddBrick(1);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(b->AddBrick(bricks));
    }
    state.SetItemsProcessed(state.iterations() * bricks);
}
BENCHMARK(BM_Delivery)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_LoadFromCache(benchmark::State& state) {
    Game game(25, 25, 16, true);  // 10,000 bricks
    for (auto _ : state) {
        VoxObject& b = game.Building("bench-load");
        b.StartBuild();
        benchmark::DoNotOptimize(b.Loader()->HasGrid());
        state.PauseTiming();
        game.Drop(b);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * game.baked.totalVoxels);
}
BENCHMARK(BM_LoadFromCache)->Unit(benchmark::kMicrosecond);

void BM_RestoreSavedBricks(benchmark::State& state) {
    Game game(25, 25, 16, true);
    Stats::Instance().SetParam("bench-restore", 5000);
    for (auto _ : state) {
        VoxObject& b = game.Building("bench-restore");
        benchmark::DoNotOptimize(b.Load());  // cache load, 5,000 bricks laid, one mesh part
        state.PauseTiming();
        game.Drop(b);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_RestoreSavedBricks)->Unit(benchmark::kMillisecond);

std::vector<std::vector<uint8_t>> Samples() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(VOXBURG_SHARED_DIR) / "vox-samples", ec))
        if (e.path().extension() == ".vox") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

// The bake of one model: parse, grid, cache, greedy finished mesh, palette PNG and .glb.
void BM_BakeModel(benchmark::State& state, std::vector<std::vector<uint8_t>> models) {
    if (models.empty()) return state.SkipWithError("no models");
    int64_t bytes = 0, bricks = 0;
    for (auto _ : state)
        for (const auto& m : models) {
            auto loaded = bake::LoadModel(m, nullptr);
            if (!loaded) continue;
            auto baked = bake::BakeModel(*loaded, 0.5f, "bench", nullptr);
            if (baked) bake::ShareTexture({&*baked}, nullptr);
            benchmark::DoNotOptimize(baked);
            bytes += static_cast<int64_t>(m.size());
            bricks += loaded->bricks;
        }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(bricks);
}
BENCHMARK_CAPTURE(BM_BakeModel, samples, Samples())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BakeModel, block_64x64x96, std::vector<std::vector<uint8_t>>{BlockModel(64, 64, 96)})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vb
