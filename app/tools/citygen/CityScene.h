#pragma once
// The city scene, from the plan: streets with their pieces and crossroads, buildings with their models,
// reactions and truck stops, the crew, the camera rig, the sounds. Everything that depends on chance
// (styles, details, identifiers) comes from one seed, drawn in a fixed order.
#include <cstdint>
#include <string>
#include <vector>

#include "CityPlan.h"
#include "Output.h"
#include "Templates.h"

namespace vb::citygen {

struct CitySummary {
    int buildings = 0, streets = 0, crossroads = 0, hubs = 0, upgradables = 0, carDealers = 0, events = 0;
    int walkerGroups = 0, kinds = 0;
    long totalBricks = 0;  // of the buildings the crew builds (first variants only)
    // Content the plan asks for but no component of the game can hold yet.
    std::vector<std::string> pending;
    std::vector<std::string> buildingLines;  // one line per building: name, kind, bricks, size
};

// Makes every file of the city into `out` (models, templates, sounds, scene).
CitySummary GenerateCity(uint64_t seed, Output& out);

// The pieces of the scene, by area (CityStreets.cpp, CityBuildings.cpp).
struct SceneParts {
    uint64_t seed = 1;                  // the identifiers of buildings and crossroads derive from it
    OJson streets;                      // the "streets" object with every street
    std::vector<std::string> roadList;  // RoadProc.m_roads: a street path or "" (nothing new)
    std::vector<std::string> crossroadPaths;
    OJson buildings;                        // the "buildings" object
    std::vector<std::string> buildingList;  // GameProc.m_listObjs
    std::vector<std::string> shopPaths;     // the car dealers, each with its shop
    // Ground taken by buildings (every variant), as world boxes on the ground (x, z min and max).
    std::vector<Vec4> footprints;
};

void AddStreets(const CityPlan& plan, const TemplateNames& names, Random& rng, SceneParts& parts);
void AddBuildings(const CityPlan& plan, const TemplateNames& names, Random& rng, Output& out,
                  SceneParts& parts, CitySummary& summary);
// Sets the view distance that finishing each building stores (its CameraZoom, added where there is none)
// to what the next building needs to fit the screen, never closer than `startZoom` nor than an authored
// zoom.
void RaiseZoomSteps(OJson& buildings, float startZoom, float pitchDegrees, float fovDegrees);
// Junction masks (open sides) of every crossroad of the plan, for the templates to make.
std::vector<int> JunctionMasks(const CityPlan& plan);
int JunctionMask(const CityPlan& plan, int crossroad);
std::string StreetPath(const CityPlan& plan, int street);
std::string CrossroadPath(const CityPlan& plan, int crossroad);

}  // namespace vb::citygen
