#include "HeadlessRunner.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>

#include "GameSession.h"
#include "HeadlessBot.h"
#include "RunReport.h"
#include "gfx/AppLifecycle.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "scene/World.h"

namespace vb {
namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void OnStopSignal(int) {
    g_stopRequested = 1;
}

// Installs the stop handlers for the length of a run and puts the previous ones back afterwards.
class StopSignals {
public:
    StopSignals() {
        g_stopRequested = 0;
        struct sigaction sa {};
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &m_oldInt);
        sigaction(SIGTERM, &sa, &m_oldTerm);
    }
    ~StopSignals() {
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
};

}  // namespace

void HeadlessRunner::RequestStop() {
    g_stopRequested = 1;
}

int HeadlessRunner::Run() {
    StopSignals signals;
    GameSession session(m_options);
    if (!session.Start(/*silent=*/true)) return session.Refused() ? kExitSaveInUse : kExitSceneFailed;
    World& world = session.GetWorld();

    const auto wallClockStart = std::chrono::steady_clock::now();
    const bool paced = !m_options.simulateSeconds;
    const long long frames = paced ? -1 : std::llround(*m_options.simulateSeconds / kFrameSeconds);
    const auto frameLength = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kFrameSeconds));
    auto nextFrame = wallClockStart;
    std::optional<HeadlessBot> bot;
    if (m_options.bot) bot.emplace();
    long long frame = 0;
    for (; (paced || frame < frames) && !g_stopRequested; ++frame) {
        world.Frame(static_cast<float>(kFrameSeconds));
        if (bot) bot->Step();
        if (paced) {
            nextFrame += frameLength;
            std::this_thread::sleep_until(nextFrame);
        }
    }
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallClockStart).count();

    // The player leaves: the game saves the purse and records the moment, so the next start knows how
    // long the city was left alone.
    world.Service<AppLifecycleHub>().NotifyQuit();
    const bool saved = session.Finish();
    fmt::print(
        "voxburg: {} frames, {:.1f} s simulated in {:.2f} s; save {}\n", frame, world.Time().unscaledTime(),
        wallSeconds,
        session.OnDisk() ? (session.SaveFolder() / PrefStore::kFileName).string() : "kept in memory only");
    const RunTotals totals{world.Time().unscaledTimeDouble(), frame, wallSeconds};
    fmt::print("{}\n", m_options.jsonReport ? RunReportJson(totals) : RunReportText());
    std::fflush(stdout);
    return saved ? 0 : kExitNotSaved;
}

}  // namespace vb
