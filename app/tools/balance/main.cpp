// voxburg-balance: the balancing lab. Plays each strategy as its own headless game, side by side, and
// writes what came of them: summary.json, series.csv, the plots and report.html.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <sstream>

#include "HtmlReport.h"
#include "Plots.h"
#include "Runs.h"
#include "Summary.h"
#include "player/PlayerStyle.h"

namespace {

namespace fs = std::filesystem;
using namespace vb::balance;

// Thirty days, in hours.
constexpr double kMaxHours = 24 * 30;
// Every strategy's game starts at the same moment of the device clock, so a run repeats exactly.
constexpr const char* kStartTime = "2026-01-05T09:00:00";

// Empty items are dropped, so "idle,,ads," gives idle and ads. Spaces are kept as part of a name.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

}  // namespace

// Checks the request, plays the games, analyses the results and then writes the files. The code is
// 2 when the names or the output folder are refused before any game starts, and 1 when a game or a
// needed file failed; a bad option ends with CLI11's own code.
int main(int argc, char** argv) {
    CLI::App app{
        "voxburg-balance --hours H [--strategies a,b,...] [--seed N] [--jobs J] --out DIR\n"
        "Strategies of play side by side, each its own headless game, with a report."};
    RunPlan plan;
    // Defaults go in before the options are declared, because capture_default_str copies the
    // current value into the help text.
    plan.game = VOXBURG_GAME_BINARY;
    plan.startTime = kStartTime;
    std::string strategies = "idle,upgrades,ads,returning";
    std::string game;
    // The shortest run is one simulated minute, the length of one series row.
    app.add_option("--hours", plan.hours, "simulated hours of play per strategy")
        ->required()
        ->check(CLI::Range(1.0 / 60.0, kMaxHours));
    app.add_option("--strategies", strategies, "players, comma-separated: idle, upgrades, ads, returning")
        ->capture_default_str();
    app.add_option("--seed", plan.seed, "seed of every game and player")->capture_default_str();
    app.add_option("--jobs", plan.jobs, "games run at once")->check(CLI::Range(1, 64))->capture_default_str();
    app.add_option("--out", plan.out, "folder for the report")->required();
    app.add_option("--game", game, "the game program (default: the one built with this tool)");
    // This macro returns from main by itself on a bad option, and also after printing the help.
    CLI11_PARSE(app, argc, argv);
    if (!game.empty()) plan.game = game;
    const std::vector<std::string> names = Split(strategies);
    if (names.empty()) {
        fmt::print(stderr, "voxburg-balance: --strategies names none\n");
        return 2;
    }
    // All names are checked before the first game starts, so a misspelt one costs no playing time.
    for (const std::string& name : names)
        if (!vb::FindPlayerStyle(name)) {
            fmt::print(stderr, "voxburg-balance: no strategy \"{}\" (there are {})\n", name,
                       vb::PlayerStyleNames());
            return 2;
        }
    std::error_code ec;
    fs::create_directories(plan.out, ec);
    if (ec) {
        fmt::print(stderr, "voxburg-balance: cannot make {}: {}\n", plan.out.string(), ec.message());
        return 2;
    }

    // Blocks until the last game has ended; the outcomes come back in the order of `names`.
    const std::vector<RunOutcome> outcomes = RunStrategies(plan, names);
    std::vector<Strategy> results;
    int code = 0;
    for (const RunOutcome& o : outcomes) {
        Strategy s;
        std::string error;
        // A failing exit code is reported but does not drop the strategy: its measurements are
        // still used if they can be read.
        if (o.exitCode != 0) {
            fmt::print(stderr, "voxburg-balance: the game of \"{}\" ended with {} (see {})\n", o.name,
                       o.exitCode, o.log.string());
            code = 1;
        }
        // Without measurements there is nothing to compare, so this strategy is left out while the
        // others still reach the report.
        if (!LoadStrategy(o.result, s, error)) {
            fmt::print(stderr, "voxburg-balance: {}\n", error);
            code = 1;
            continue;
        }
        // A game stopped before the end (by a signal) still saves and reports; its figures are short.
        const double played = s.measured.value("hours", 0.0);
        // One second of slack absorbs rounding: for 8 hours, anything under about 7.9997 counts as
        // stopped early. A missing figure reads as 0 and so counts as stopped too.
        if (played < plan.hours - 1.0 / 3600.0) {
            fmt::print(stderr, "voxburg-balance: the game of \"{}\" stopped after {:.2f} of {} hours\n",
                       o.name, played, plan.hours);
            code = 1;
        }
        // Has to come before the move into `results`, since the summary and the report take their
        // findings from there.
        Analyse(s, plan.hours);
        results.push_back(std::move(s));
    }
    // The second file is attempted only if the first was written.
    if (!WriteSummary(plan.out / "summary.json", SummaryJson(plan.hours, plan.seed, results)) ||
        !WriteSeriesCsv(plan.out / "series.csv", results)) {
        fmt::print(stderr, "voxburg-balance: cannot write into {}\n", plan.out.string());
        return 1;
    }
    // Drawn after the data files, so the figures are already on disk by then. A chart that could
    // not be drawn is missing from `plots` but does not change the exit code.
    const std::vector<Plot> plots = DrawPlots(plan.out, results);
    if (!WriteHtmlReport(plan.out / "report.html", plan.hours, plan.seed, results, plots)) {
        fmt::print(stderr, "voxburg-balance: cannot write the report\n");
        return 1;
    }
    for (const Strategy& s : results)
        fmt::print("{:<10} {:>3} buildings, {} coins earned, {} spent, {} videos\n", s.Name(),
                   s.measured.value("buildings_completed", 0), s.measured.value("coins_earned", 0),
                   s.measured.value("coins_spent", 0), s.measured.value("ads_watched", 0));
    fmt::print("voxburg-balance: report in {}\n", (plan.out / "report.html").string());
    // Still 1 if some game failed, even though the report was written from the strategies that
    // remained.
    return code;
}
