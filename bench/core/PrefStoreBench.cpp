// Durable saves per second: one integer written and saved as its own transaction.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "prefs/PrefStore.h"
#include "scene/World.h"

namespace vb {
namespace {

void BM_PrefStoreIntWriteAndSave(benchmark::State& state) {
    // The system's temporary folder must be on a real disk for the figure to mean anything (not tmpfs).
    const auto dir =
        std::filesystem::temp_directory_path() / ("voxburg-bench-prefs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        World world;
        PrefStore& store = PrefStore::Instance();
        if (!store.Open(dir)) {
            state.SkipWithError("cannot open the store");
            return;
        }
        int32_t i = 0;
        for (auto _ : state) {
            store.SetInt("counter", ++i);
            if (!store.Save()) state.SkipWithError("save failed");
        }
        state.SetItemsProcessed(state.iterations());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefStoreIntWriteAndSave)->MinTime(2.0)->UseRealTime();

}  // namespace
}  // namespace vb
