#pragma once
// The game without a window: creates a World, opens the save, loads the scene, runs frames of 1/60 s on
// the fixed-step driver for the simulated seconds asked (paced in real time, until SIGINT or SIGTERM,
// when none were asked), saves and reports. The device clock of the run is the wall time at start plus
// the simulated seconds, so a simulated hour moves the game's timers by an hour.
#include "RunOptions.h"

namespace vb {

class HeadlessRunner {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr const char* kDefaultScene = "scenes/city";

    // Exit codes besides 0.
    static constexpr int kExitSceneFailed = 1;
    static constexpr int kExitNotSaved = 3;
    static constexpr int kExitSaveInUse = 6;  // another copy of the game holds the save

    explicit HeadlessRunner(RunOptions options) : m_options(std::move(options)) {}
    int Run();

    // Ends the frame loop after the current frame (the signal handlers call it).
    static void RequestStop();

private:
    RunOptions m_options;
};

}  // namespace vb
