// voxburg-validate: checks that a city scene can be played from the first building to the last.
#include <fmt/format.h>

#include <CLI/CLI.hpp>

#include "Validate.h"

#ifndef VOXBURG_DEFAULT_ASSETS
// Used when the build defines no folder; being relative, it is resolved against the working
// directory.
#define VOXBURG_DEFAULT_ASSETS "assets"
#endif

// The exit code is 0 for a scene without problems and 1 when there is at least one, so scripts
// need not read the output.
int main(int argc, char** argv) {
    CLI::App app{"voxburg-validate: checks a city scene (default: the shipped city)"};
    std::string assets = VOXBURG_DEFAULT_ASSETS;
    std::string scene;
    std::string summary;
    int depth = 8;
    app.add_option("scene", scene, "the scene file (default: scenes/city.json of the asset folder)");
    app.add_option("--assets", assets, "asset folder the scene's paths are relative to");
    app.add_option("--summary", summary, "also print a summary on the last line (json)")
        ->check(CLI::IsMember({"json"}));
    app.add_option("--depth", depth, "crossroads the truck's route planner searches")
        ->check(CLI::Range(1, 16));
    // On bad arguments or a request for help this macro prints the text and returns from main with
    // its own code.
    CLI11_PARSE(app, argc, argv);
    // Filled in after parsing so that it follows --assets: with "--assets data" the scene becomes
    // data/scenes/city.json.
    if (scene.empty()) scene = assets + "/scenes/city.json";

    vb::validate::Options options;
    options.assets = assets;
    options.routeDepth = depth;
    const vb::validate::Report report = vb::validate::ValidateScene(scene, options);
    for (const std::string& p : report.problems) fmt::print("{}\n", p);
    if (report.problems.empty())
        fmt::print("{}: no problems\n", scene);
    else
        fmt::print("{}: {} problem{}\n", scene, report.problems.size(),
                   report.problems.size() == 1 ? "" : "s");
    // Printed after the count so that the JSON stays the last line.
    if (summary == "json") fmt::print("{}\n", vb::validate::SummaryJson(report.summary));
    return report.problems.empty() ? 0 : 1;
}
