#pragma once
// The shape of the city, before any model is drawn: crossroads on a grid of blocks, the streets that open
// one after another, and the buildings in build order, each on a lot beside a road with its truck stop on
// that road.
#include <string>
#include <vector>

#include "Kinds.h"
#include "math/Math.h"

namespace vb::citygen {

// The grid: crossroads every kBlock units along x and z.
inline constexpr float kBlock = 40.0f;           // units between neighbouring crossroads
inline constexpr float kCell = 0.5f;             // units per voxel of the city's models
inline constexpr float kLotSetback = 4.0f;       // units from a road's centre line to the front of a lot
inline constexpr float kJunctionHalf = 4.0f;     // units: half the side of a crossroad square
inline constexpr int kSegmentCells = 64;         // buildable cells along a road between two crossroads
inline constexpr float kCrossroadRadius = 4.0f;  // units: the trigger sphere of a crossroad

struct CrossroadPlan {
    std::string name;
    Vec2 pos{0};                  // x, z
    int street = -1;              // -1: the depot yard, shown from the start
    std::vector<int> neighbours;  // in authored order
    bool parking = false;
    float stopDuration = 1.0f;  // seconds
};

struct RoadPlan {
    int a = 0, b = 0;  // crossroad indices
    int street = 0;
};

struct StreetPlan {
    std::string name;
};

// Where a building stands: beside the road from crossroad a to crossroad b, on the left (+1) or right
// (-1) of it seen from a, from cell `from` along the road's buildable stretch, `width` cells wide and
// `depth` cells deep.
struct LotPlan {
    int a = 0, b = 0;
    int side = 1;
    int from = 0, width = kSegmentCells, depth = 32;
};

enum class Shape { Plain, Hub, Upgradable };

enum class Walk { None, Idle, Loop, PingPong };

// A timed event a finished building offers: the player pays the price, and the profit is paid at its start
// or its end. Currencies: 0 coins, 1 diamonds.
struct EventPlan {
    std::string name;  // for the analytics: "town_fair"
    int priceCurrency = 0, price = 0, profitCurrency = 0, profit = 0;
    int seconds = 60;
    bool payOnStart = false;
};

struct BuildingPlan {
    std::string name;   // object name, "b07_townhouse"
    std::string title;  // what the player reads: "Town hall"; empty: the title of its first kind
    Shape shape = Shape::Plain;
    // Plain: one kind. Hub: the members, side by side. Upgradable: the variants, first one built.
    std::vector<Kind> kinds;
    std::vector<int> targets;         // bricks wanted per kind (hub members share the building's target)
    std::vector<int> requiredLevels;  // upgradable: the level each upgrade step needs
    LotPlan lot;
    bool truckAtCrossroad = false;  // the truck stop is crossroad a itself (the first building)
    bool carDealer = false;         // sells cars: a car shop and a parking place beside it
    bool buildEvent = false;
    EventPlan event;  // when buildEvent
    Walk walkers = Walk::None;
    float cameraZoom = 0;      // > 0: finishing it zooms the camera out to this distance
    bool party = false;        // balloons go up for a while when it is finished
    bool lights = false;       // lamps round it switch on when it is finished
    bool walkThrough = false;  // once finished, people may cross it (a park)
};

struct CityPlan {
    std::vector<CrossroadPlan> crossroads;
    std::vector<RoadPlan> roads;
    std::vector<StreetPlan> streets;
    std::vector<BuildingPlan> buildings;
    int firstCrossroad = 0;
    // Which street opens after each building: entry k is the street of building k + 1 when that street
    // is new, else -1 (nothing new to open).
    std::vector<int> openAfter;
};

// The Voxburg city. Problems in the hand-made tables (overlapping lots, a road that leaves a crossroad
// off the axes) are appended to `errors`.
CityPlan MakeCityPlan(std::vector<std::string>& errors);

// Bricks wanted for the building at `index` of `count`: about 90 for the first, about 1,000 for the
// tenth, about 25,000 for the last.
int TargetBricks(int index, int count);

// Geometry of a lot, in world units: the footprint's centre on the ground, the direction it faces (towards
// its road), the truck stop on the road, and the size available (along the road, away from it).
struct LotFrame {
    Vec3 centre{0};
    Vec3 facing{0};
    Vec3 truckStop{0};
    int alongCells = 0, depthCells = 0;
    bool roadAlongX = true;
};
LotFrame FrameOf(const CityPlan& plan, const LotPlan& lot);

}  // namespace vb::citygen
