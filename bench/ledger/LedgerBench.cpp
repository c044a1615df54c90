// What the ledger of money in flight costs a purchase: the payment with its record in one save, then the
// delivery that closes it, against a plain change of the purse. On the save file as the game keeps it
// (write-ahead log, synced commits) and in memory, with a few other records open at the same time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/Bank.h"
#include "game/Ledger.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "scene/World.h"

namespace vb {
namespace {

constexpr const char* kKind = "bench_goods";

// A running game on a fresh save folder (in memory when `onDisk` is false), with a rich purse.
class Game {
public:
    explicit Game(bool onDisk)
        : m_folder(std::filesystem::temp_directory_path() /
                   ("voxburg-ledger-bench-" + std::to_string(::getpid()))) {
        Log::SetThreshold(LogLevel::Warning);
        std::filesystem::remove_all(m_folder);
        if (onDisk) PrefStore::Instance().Open(m_folder);
        Bank::AddCoin(1'000'000'000);
        Ledger::SetDelivery(kKind, [](const Owed& owed) {
            Bank::AddCoin(owed.due);
            return true;
        });
    }
    ~Game() {
        m_world.reset();
        std::filesystem::remove_all(m_folder);
    }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<World> m_world = std::make_unique<World>();
};

// Arguments: on disk (0/1), other records open.
void BM_LedgerPurchase(benchmark::State& state) {
    Game game(state.range(0) != 0);
    Ledger& ledger = Ledger::Instance();
    for (int i = 0; i < state.range(1); ++i) ledger.Owe({.kind = kKind, .due = 1, .to = "waiting"});
    for (auto _ : state) {
        const uint64_t id =
            ledger.Buy({.kind = kKind, .paid = 300, .due = 5, .to = "streets/street_3/kiosk"});
        benchmark::DoNotOptimize(ledger.Settle(id));
    }
    state.SetLabel(state.range(0) ? "on disk" : "in memory");
}
BENCHMARK(BM_LedgerPurchase)
    ->Args({0, 0})
    ->Args({0, 8})
    ->Args({1, 0})
    ->Args({1, 8})
    ->Unit(benchmark::kMicrosecond);

// The same purchase without the ledger: the price taken and the goods' coins paid, one save each.
void BM_PurseOnly(benchmark::State& state) {
    Game game(state.range(0) != 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Bank::SpendCoins(300));
        Bank::AddCoin(5);
    }
    state.SetLabel(state.range(0) ? "on disk" : "in memory");
}
BENCHMARK(BM_PurseOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vb
