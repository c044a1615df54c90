// The only user of CLI11 (its headers are slow to compile).
#include <CLI/CLI.hpp>

#include "RunOptions.h"
#include "log/Log.h"

namespace vb {
namespace {
// Far longer than any sensible run (about 30 years), and small enough to count in frames.
constexpr double kMaxSimulatedSeconds = 1e9;
}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, RunOptions& options) {
    CLI::App app{"Voxburg, an idle voxel city builder"};
    app.add_flag("--headless", options.headless, "run without a window or sound, on the fixed-step driver");
    app.add_option("--scene", options.sceneFile, "scene file to load (default: the city of the assets)");
    app.add_option("--save-dir", options.saveDir, "folder of the save (default: $XDG_DATA_HOME/voxburg)");
    app.add_option("--seed", options.seed, "seed of the random source");
    double seconds = 0;
    CLI::Option* simulate =
        app.add_option("--simulate", seconds, "simulated seconds to run, then save and exit")
            ->check(CLI::Range(0.0, kMaxSimulatedSeconds));
    app.add_flag("--bot", options.bot,
                 "play headless like a person: open the next street when it is offered");
    std::string report = "text";
    app.add_option("--report", report, "the report at the end: text, or json (one object on the last line)")
        ->check(CLI::IsMember({"text", "json"}));
    app.add_option("--log", options.logSpec, "log levels, e.g. \"info\" or \"prefs=debug,scene=warning\"");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (simulate->count() > 0) options.simulateSeconds = seconds;
    options.jsonReport = report == "json";
    if (!options.logSpec.empty() && !Log::Configure(options.logSpec)) {
        fmt::print(stderr,
                   "--log: cannot read \"{}\" (expected e.g. \"info\" or \"prefs=debug,scene=warning\")\n",
                   options.logSpec);
        return 2;
    }
    return std::nullopt;
}

}  // namespace vb
