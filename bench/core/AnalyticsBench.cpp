// Appending analytics events to the event file of the save folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "game/Stats.h"
#include "prefs/PrefStore.h"
#include "scene/World.h"
#include "services/Analytics.h"

namespace vb {
namespace {

constexpr int kEvents = 10000;

void BM_Append10000AnalyticsEvents(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("voxburg-bench-analytics-" + std::to_string(::getpid()));
    // Starts from an empty folder even if an earlier process with the same id left one behind.
    std::filesystem::remove_all(dir);
    {
        // The inner block destroys the world before its folder is removed.
        World world;
        PrefStore::Instance().Open(dir);
        // Whatever the first access to Stats costs falls outside the timed loop.
        Stats::Instance();
        // One iteration is the whole batch of events.
        for (auto _ : state)
            for (int i = 0; i < kEvents; ++i) Analytics::SendEvent("LEVEL_START", "level", i);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Append10000AnalyticsEvents)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vb
