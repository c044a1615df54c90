#pragma once
// The city validator: loads a scene as the game does and checks that it can be played from the first
// building to the last. Every reference resolves; building identifiers are unique; every stored box and
// brick count matches the building's model and cache; the truck reaches each building's stop by the route
// planner (depth 8) from where it stood after the previous building, over open streets only; the crew can
// walk from the stop to the building with every earlier building finished; every street's crossroads
// join its roads; every template has what the game asks of it. Problems name the file, the object and the
// field. Hand-edited scenes are input: anything wrong is a problem, never a crash.
#include <filesystem>
#include <string>
#include <vector>

namespace vb::validate {

struct Summary {
    int buildings = 0, streets = 0, crossroads = 0, hubs = 0, upgradables = 0, carDealers = 0, events = 0;
    int walkerGroups = 0, kinds = 0;
    long long totalBricks = 0;
    int problems = 0;
};

struct Report {
    std::vector<std::string> problems;  // "scenes/city.json: buildings/b07: VoxLoader.m_totalVoxels: ..."
    Summary summary;
    bool loaded = false;  // the scene file could be read at all
};

struct Options {
    std::filesystem::path assets;  // the asset folder the scene's paths are relative to
    int routeDepth = 8;            // crossroads the truck's route planner may search
};

Report ValidateScene(const std::filesystem::path& scene, const Options& options);

// {"buildings": N, ..., "problems": N} on one line.
std::string SummaryJson(const Summary& s);

}  // namespace vb::validate
