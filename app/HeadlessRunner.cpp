#include "HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "GameSession.h"
#include "RunReport.h"
#include "game/DateTime.h"
#include "gfx/AppLifecycle.h"
#include "log/Log.h"
#include "player/LabRecorder.h"
#include "player/Player.h"
#include "prefs/PrefStore.h"
#include "prefs/SavePacing.h"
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

namespace {

// One opening of the game: from start to the player leaving.
struct Session {
    double startSeconds = 0;        // on the run's clock, from the start of the first session
    std::optional<double> seconds;  // empty: until stopped
    bool last = true;
};

// The openings of a run: the whole run at once, or a player's sessions with the game closed between.
std::vector<Session> PlanSessions(const std::optional<double>& total, const PlayerStyle* style) {
    if (!total || !style || style->periodHours <= 0 || style->sessionMinutes <= 0)
        return {Session{0, total, true}};
    std::vector<Session> sessions;
    const double period = style->periodHours * 3600.0;
    for (double at = 0; at < *total || sessions.empty(); at += period)
        sessions.push_back(Session{at, std::min(style->sessionMinutes * 60.0, *total - at), false});
    sessions.back().last = true;
    return sessions;
}

}  // namespace

int HeadlessRunner::Run() {
    StopSignals signals;
    const PlayerStyle* style = m_options.player.empty() ? nullptr : FindPlayerStyle(m_options.player);
    std::optional<Player> player;
    if (style) player.emplace(*style, m_options.seed);
    std::optional<LabRecorder> lab;
    if (!m_options.labOut.empty()) lab.emplace();
    const DateTime clockStart = m_options.startTime.value_or(SystemLocalNow());
    const std::vector<Session> sessions = PlanSessions(m_options.simulateSeconds, style);
    const auto wallClockStart = std::chrono::steady_clock::now();
    long long frames = 0;
    int code = 0;
    for (const Session& plan : sessions) {
        RunOptions options = m_options;
        options.startTime = AddSeconds(clockStart, plan.startSeconds);
        GameSession session(options);
        if (!session.Start(/*silent=*/true)) return session.Refused() ? kExitSaveInUse : kExitSceneFailed;
        World& world = session.GetWorld();
        if (player) player->Restarted(plan.startSeconds / 60.0);
        if (lab) lab->Attach(plan.startSeconds / 60.0);

        const bool paced = !plan.seconds;
        const long long sessionFrames = paced ? -1 : std::llround(*plan.seconds / kFrameSeconds);
        const auto frameLength = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(kFrameSeconds));
        auto nextFrame = std::chrono::steady_clock::now();
        // Faster than real time the save commits by wall time; paced play saves as it goes.
        std::optional<SavePacing> pacing;
        if (!paced) pacing.emplace(PrefStore::Instance());
        long long frame = 0;
        for (; (paced || frame < sessionFrames) && !g_stopRequested; ++frame) {
            world.Frame(static_cast<float>(kFrameSeconds));
            if (player) player->Step();
            if (lab) lab->Step();
            if (m_options.progress && frame % kFramesPerMinute == 0)
                fmt::print("progress {:.0f}\n", plan.startSeconds + world.Time().unscaledTimeDouble());
            if (paced) {
                nextFrame += frameLength;
                std::this_thread::sleep_until(nextFrame);
            } else {
                pacing->Tick();
            }
        }
        pacing.reset();  // what is pending is committed now, before the quit is heard
        frames += frame;
        if (lab) lab->Detach();
        // The player leaves: the game saves the purse and records the moment, so the next start knows how
        // long the city was left alone.
        world.Service<AppLifecycleHub>().NotifyQuit();
        if (!session.Finish()) code = kExitNotSaved;
        const bool last = plan.last || g_stopRequested;
        // A player who comes back: the game stays closed until the next session, or the end of the run.
        double simulated = plan.startSeconds + world.Time().unscaledTimeDouble();
        if (sessions.size() > 1 && !g_stopRequested) {
            simulated =
                last ? *m_options.simulateSeconds
                     : std::min(plan.startSeconds + style->periodHours * 3600.0, *m_options.simulateSeconds);
            if (lab) lab->ClosedUntil(simulated / 60.0);
            if (m_options.progress) fmt::print("progress {:.0f}\n", simulated);
        }
        if (!last) continue;
        const double wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallClockStart).count();
        fmt::print("voxburg: {} frames, {:.1f} s simulated in {:.2f} s; save {}\n", frames, simulated,
                   wallSeconds,
                   session.OnDisk() ? (session.SaveFolder() / PrefStore::kFileName).string()
                                    : "kept in memory only");
        if (lab && !WriteLab(*lab, *player, simulated)) code = kExitLabNotWritten;
        const RunTotals totals{simulated, frames, wallSeconds};
        fmt::print("{}\n", m_options.jsonReport ? RunReportJson(totals) : RunReportText());
        std::fflush(stdout);
        break;
    }
    return code;
}

bool HeadlessRunner::WriteLab(const LabRecorder& lab, const Player& player, double simulatedSeconds) const {
    std::ofstream out(m_options.labOut, std::ios::binary | std::ios::trunc);
    out << lab.Result(player, simulatedSeconds / 3600.0, m_options.seed).dump() << "\n";
    out.close();
    if (!out) {
        fmt::print(stderr, "voxburg: cannot write {}\n", m_options.labOut);
        return false;
    }
    return true;
}

}  // namespace vb
