#pragma once
// The strategies' games, each the game program itself run headless with its player, several at once,
// with one progress bar on the terminal. Each game is a process of its own: a running game is
// single-threaded, and the engine keeps state for the whole process (the log and its counts, the
// component registry, the ads facade), so two games in one process would share it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vb::balance {

struct RunPlan {
    std::filesystem::path game;  // the game program
    std::filesystem::path out;   // DIR: runs/<name>.json, runs/<name>.log, saves/<name>/
    double hours = 8;
    uint64_t seed = 1;
    int jobs = 4;
    std::string startTime;  // the device clock at the start, the same for every strategy
};

struct RunOutcome {
    std::string name;
    int exitCode = -1;
    std::filesystem::path result;  // the run's measurements
    std::filesystem::path log;     // what it wrote on standard error
};

// Runs every strategy; returns when all have ended, in the order asked.
std::vector<RunOutcome> RunStrategies(const RunPlan& plan, const std::vector<std::string>& strategies);

}  // namespace vb::balance
