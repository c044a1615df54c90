#pragma once
// The game without a window: creates a World, opens the save, loads the scene, runs frames of 1/60 s on
// the fixed-step driver for the simulated seconds asked (paced in real time, until SIGINT or SIGTERM,
// when none were asked), saves and reports. The device clock of the run is the wall time at start (or
// the start time asked) plus the simulated seconds, so a simulated hour moves the game's timers by an
// hour. A player that comes back now and then plays sessions: the game is closed between them, the
// clock moves on without frames, and the next start grants the time away as the game does.
#include "RunOptions.h"

namespace vb {

class LabRecorder;
class Player;

class HeadlessRunner {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr const char* kDefaultScene = "scenes/city";

    // Exit codes besides 0.
    static constexpr int kExitSceneFailed = 1;
    static constexpr int kExitNotSaved = 3;
    static constexpr int kExitSaveInUse = 6;  // another copy of the game holds the save
    static constexpr int kExitLabNotWritten = 7;
    static constexpr long long kFramesPerMinute = 3600;

    explicit HeadlessRunner(RunOptions options) : m_options(std::move(options)) {}
    int Run();

    // Ends the frame loop after the current frame (the signal handlers call it).
    static void RequestStop();

private:
    bool WriteLab(const LabRecorder& lab, const Player& player, double simulatedSeconds) const;

    RunOptions m_options;
};

}  // namespace vb
