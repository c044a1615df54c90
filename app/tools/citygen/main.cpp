// voxburg-citygen: writes the city (models, scene, templates, sounds) from a seed into an asset folder.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <iostream>

#include "CityMap.h"
#include "CityScene.h"
#include "app/tools/bake/Bake.h"

// Runs one pass from seed to finished asset folder: the city is built in memory, written out, and
// then the baker is pointed at the written scene and template files. Each stage relies on the one
// before it, so an error in generating, writing or baking ends the run with exit code 1. The map
// and the printed reports come last, and a map that cannot be written is reported without changing
// the exit code.
int main(int argc, char** argv) {
    CLI::App app{"voxburg-citygen: the city's models, scene, templates and sounds from a seed"};
    uint64_t seed = 1;
    std::string outDir = "assets";
    bool verbose = false;
    bool noBake = false;
    std::string mapFile;
    app.add_option("--seed", seed, "seed of every choice the generator makes");
    app.add_option("--out", outDir, "asset folder to write into");
    app.add_flag("--verbose,-v", verbose, "list every building with its size");
    app.add_flag("--no-bake", noBake,
                 "write the models and scenes only; leave caches and meshes to voxburg-bake");
    app.add_option("--map", mapFile, "also draw the finished city, seen from the south, to this PNG");
    // Returns from main here on a bad option or on --help, before anything is generated or
    // written.
    CLI11_PARSE(app, argc, argv);

    const auto t0 = std::chrono::steady_clock::now();
    vb::citygen::Output out;
    const vb::citygen::CitySummary s = vb::citygen::GenerateCity(seed, out);
    for (const std::string& e : out.Errors()) fmt::print(stderr, "voxburg-citygen: {}\n", e);
    // All errors are printed first, then the run stops with the asset folder still untouched.
    if (!out.Errors().empty()) return 1;
    std::string error;
    if (!out.Write(outDir, error)) {
        fmt::print(stderr, "voxburg-citygen: {}\n", error);
        return 1;
    }
    for (const std::string& gone : out.RemoveStale(outDir)) fmt::print("removed {} (no longer made)\n", gone);
    // Taken before baking, so this time covers generating, writing and removing stale files only.
    const double genSecs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!noBake) {
        // The derived assets of every scene and template file, as voxburg-bake writes them.
        vb::bake::Options options;
        options.assets = outDir;
        std::vector<std::filesystem::path> scenes;
        // rfind with position 0 matches only at the start of the path: "templates/cars.json" is
        // kept and becomes "assets/templates/cars.json" with the default folder.
        for (const auto& [path, bytes] : out.Files())
            if (path.rfind("scenes/", 0) == 0 || path.rfind("templates/", 0) == 0)
                scenes.push_back(std::filesystem::path(outDir) / path);
        if (vb::bake::BakeScenes(scenes, options, std::cout, std::cerr) != 0) return 1;
        if (vb::bake::BakeFonts(outDir, std::cout, std::cerr) != 0) return 1;
    }
    if (!mapFile.empty()) {
        // A separate Output keeps the map out of the file count below, and its path is relative to
        // the working directory, not to outDir.
        vb::citygen::Output map;
        map.AddBytes(mapFile, vb::citygen::PngBytes(vb::citygen::RenderCityMap(out)));
        if (!map.Write(".", error)) fmt::print(stderr, "voxburg-citygen: {}\n", error);
    }
    if (verbose)
        for (const std::string& line : s.buildingLines) fmt::print("  {}\n", line);
    for (const std::string& p : s.pending) fmt::print("not in the scene yet: {}\n", p);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    fmt::print(
        "voxburg-citygen: {} buildings on {} streets ({} crossroads, {} kinds), {} bricks to build; "
        "{} models, {} files; generated in {:.2f} s, {:.2f} s in all\n",
        s.buildings, s.streets, s.crossroads, s.kinds, s.totalBricks, out.Models().size(), out.Files().size(),
        genSecs, secs);
    return 0;
}
