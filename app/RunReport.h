#pragma once
// What a headless run reports at its end: how long it ran, and where the city stands.
#include <string>

namespace vb {

struct RunTotals {
    double simulatedSeconds = 0;
    long long frames = 0;
    double wallSeconds = 0;
};

// One line of JSON: {"simulated_s", "frames", "wall_s", "level", "current_building" (1-based, 0 for
// none), "current_bricks", "current_total", "buildings_completed", "coins", "diamonds", "truck_drives",
// "log_counts": {"debug", "info", "warning", "error"}, "cars" (driving on the streets), "cars_stalled" (of
// those, not moved half a unit in the last 60 game seconds)}, read from the running game.
std::string RunReportJson(const RunTotals& totals);
// Where the city stands, for people: one short line.
std::string RunReportText();

}  // namespace vb
