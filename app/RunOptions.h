#pragma once
// What the command line asks of a run of the game.
#include <cstdint>
#include <optional>
#include <string>

namespace vb {

struct RunOptions {
    bool headless = false;
    std::string sceneFile;  // a scene file on disk; empty: the city scene of the assets
    std::string saveDir;    // empty: the platform's data folder
    uint64_t seed = 1;
    std::optional<double> simulateSeconds;  // empty: run until interrupted
    std::string logSpec;
    bool bot = false;         // a headless player presses what a person would press
    bool jsonReport = false;  // the report as one JSON object on the last line of standard output
};

// Parses the command line. Returns an exit code when the program should stop at once (help, bad options).
std::optional<int> ParseCommandLine(int argc, char** argv, RunOptions& options);

}  // namespace vb
