#pragma once
// Saves of the shipped city at a chosen stage, written with the keys the game itself keeps: the laid-brick
// count under each building's identifier, the player level, the opened streets, the stored zoom and the
// bought cars. The city is read once in a throwaway game, so the saves follow whatever the scene holds.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vb {

// One building of the flow controller's list, as its stored state sees it.
struct CityBuilding {
    std::string name;
    // The identifiers whose brick counts make the building finished, with their totals: a plain building
    // itself, every member of a hub, the first variant of an upgradable building.
    std::vector<std::pair<std::string, int>> bricks;
    float zoom = 0;  // the view distance its completion stores (scene units); 0 when it stores none
};

struct CityPlan {
    std::vector<CityBuilding> buildings;  // in the flow controller's order
    int streets = 0;                      // entries of the road controller (empty ones count too)
    std::vector<std::string> carKeys;     // the purchase counter of every car model of every dealer
};

// How far the player has come.
struct CityStage {
    int finished = 0;        // the first this many buildings are finished
    int streets = 0;         // this many street entries are open
    bool halfBuilt = false;  // the next building holds half of its bricks
    int carsPerModel = 0;    // bought cars of each model, driving the opened streets
};

// Loads the city once in a throwaway game whose save lives in `scratch`. False, with `error`, when the
// scene does not load or has no flow controller.
bool ReadCityPlan(const std::filesystem::path& scratch, CityPlan& plan, std::string& error);

// Writes the save of `stage` into `folder` (emptied first, but for the programs compiled before). False, with
// `error`, when it cannot be stored.
bool WriteCitySave(const CityPlan& plan, const CityStage& stage, const std::filesystem::path& folder,
                   std::string& error);

// After the first frame of the running game: empty when it restored `stage`, else what differs.
std::string CheckRestore(const CityPlan& plan, const CityStage& stage);

}  // namespace vb
