#pragma once
// What the command line asks of a run of the game.
#include <cstdint>
#include <optional>
#include <string>

#include "game/DateTime.h"

namespace vb {

struct RunOptions {
    bool headless = false;
    std::string sceneFile;  // a scene file on disk; empty: the city scene of the assets
    std::string saveDir;    // empty: the platform's data folder
    uint64_t seed = 1;
    std::optional<double> simulateSeconds;  // empty: run until interrupted
    std::string logSpec;
    // A headless player that presses the interface as a person would (see app/player): "idle",
    // "upgrades", "ads", "returning"; empty: nobody plays. --bot is the idle player.
    std::string player;
    std::string labOut;     // the balancing lab's measurements of the run, as JSON, to this file
    bool progress = false;  // "progress <simulated s>" on standard output every simulated minute
    // The device clock at the start of the run; empty: the system clock. Fixed, a run repeats exactly.
    std::optional<DateTime> startTime;
    bool jsonReport = false;  // the report as one JSON object on the last line of standard output
};

// Parses the command line. Returns an exit code when the program should stop at once (help, bad options).
std::optional<int> ParseCommandLine(int argc, char** argv, RunOptions& options);

}  // namespace vb
