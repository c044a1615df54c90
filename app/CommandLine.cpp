// The only user of CLI11 (its headers are slow to compile).
#include <CLI/CLI.hpp>

#include "RunOptions.h"
#include "WindowOptions.h"
#include "log/Log.h"
#include "player/PlayerStyle.h"

namespace vb {
namespace {
// Far longer than any sensible run (about 30 years), and small enough to count in frames.
constexpr double kMaxSimulatedSeconds = 1e9;
}  // namespace

// Expects the window's options already taken out of argv. On success it returns nothing and the
// run goes on; any value returned, even 0, ends the program with that code.
std::optional<int> ParseCommandLine(int argc, char** argv, RunOptions& options) {
    // --help starts with the usage line; the window's options are taken before this parser runs and are
    // listed after the game's.
    CLI::App app{"", "voxburg"};
    app.footer("\n" + WindowOptionsHelp() + "\nVoxburg, an idle voxel city builder.");
    app.add_flag("--headless", options.headless, "run without a window or sound, on the fixed-step driver");
    app.add_option("--scene", options.sceneFile, "scene file to load (default: the city of the assets)");
    app.add_option("--save-dir", options.saveDir, "folder of the save (default: $XDG_DATA_HOME/voxburg)");
    app.add_option("--seed", options.seed, "seed of the random source");
    // The options above are bound straight to fields of options. This one, --bot, --start-time and
    // --report go through locals, because they are converted or combined after the parse.
    double seconds = 0;
    // At the upper bound a run is 1e9 * 60 = 6e10 frames, too many for 32 bits but well within
    // long long.
    CLI::Option* simulate =
        app.add_option("--simulate", seconds, "simulated seconds to run, then save and exit")
            ->check(CLI::Range(0.0, kMaxSimulatedSeconds));
    bool bot = false;
    app.add_flag("--bot", bot, "a player opens the next street when it is offered (the \"idle\" player)");
    app.add_option("--player", options.player, "a player presses the interface: " + PlayerStyleNames())
        ->check([](const std::string& name) {
            // A CLI11 check returns an empty string to accept the value; other text is the error
            // shown to the user.
            return FindPlayerStyle(name) ? std::string() : "unknown player \"" + name + "\"";
        });
    app.add_option("--lab-out", options.labOut, "write the balancing lab's measurements of the run (JSON)");
    app.add_flag("--progress", options.progress, "print \"progress SECONDS\" every simulated minute");
    std::string start;
    app.add_option("--start-time", start, "the device clock at the start, e.g. 2026-01-05T09:00:00")
        ->check([](const std::string& text) {
            return ParseDateTime(text) ? std::string() : "not a local time like 2026-01-05T09:00:00";
        });
    std::string report = "text";
    app.add_option("--report", report, "the report at the end: text, or json (one object on the last line)")
        ->check(CLI::IsMember({"text", "json"}));
    app.add_option("--log", options.logSpec, "log levels, e.g. \"info\" or \"prefs=debug,scene=warning\"");
    try {
        // Throws for --help as well as for bad input; exit() then prints the help or the message
        // and gives 0 for help, non-zero for an error.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    // The count tells "--simulate 0", a run of no frames, from an absent option, which leaves the
    // field empty and the run going until it is stopped.
    if (simulate->count() > 0) options.simulateSeconds = seconds;
    options.jsonReport = report == "json";
    // A style named by --player wins over --bot.
    if (bot && options.player.empty()) options.player = "idle";
    if (!start.empty()) options.startTime = ParseDateTime(start);
    if (!options.logSpec.empty() && !Log::Configure(options.logSpec)) {
        fmt::print(stderr,
                   "--log: cannot read \"{}\" (expected e.g. \"info\" or \"prefs=debug,scene=warning\")\n",
                   options.logSpec);
        return 2;
    }
    return std::nullopt;
}

}  // namespace vb
