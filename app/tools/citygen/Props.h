#pragma once
// Everything that is not a building: the crew and its truck, cars, pedestrians, coins, the building
// markers, and the pieces streets are made of. Vehicles face +z (their direction of travel); people face
// +z too. Street pieces run along x.
#include <string>
#include <vector>

#include "Canvas.h"
#include "random/Random.h"

namespace vb::citygen {

// A named model with the voxel size it is meant to be shown at.
struct PropModel {
    std::string name;  // file stem, "car_01"
    float voxSize = 0.5f;
    Canvas model{1, 1, 1};
};

PropModel MakeWorker();
PropModel MakeWorkerBox();
PropModel MakeTruck();
PropModel MakeTruckBox();
// Car `index` of the city's cars (0 .. kCarModels - 1): each a different body and colour.
inline constexpr int kCarModels = 6;
PropModel MakeCar(int index);
// Pedestrian `index` (0 .. kPedestrianModels - 1).
inline constexpr int kPedestrianModels = 5;
PropModel MakePedestrian(int index);
PropModel MakeCoin();
PropModel MakeDiamond();
PropModel MakeUpgradeMarker();
PropModel MakeOfferMarker();
// A bunch of balloons tied to a weight: the party when a landmark opens.
PropModel MakeBalloons();
// One flake of the confetti thrown over a finished building, in colour `index` of the accent colours.
inline constexpr int kConfettiColours = 6;
PropModel MakeConfettiFlake(int index);

// Street pieces. Lengths are in cells of 0.5 units.
inline constexpr int kRoadWidthCells = 10;  // asphalt, curb to curb
inline constexpr int kPavementCells = 3;    // each side
inline constexpr int kStreetWidthCells = kRoadWidthCells + 2 * kPavementCells;
PropModel MakeRoadTile(int lengthCells, bool centreLine);
// A crossroad square with pavement on the sides that have no road: `open` lists the open sides as
// bits (1 = -z, 2 = +x, 4 = +z, 8 = -x).
PropModel MakeJunction(int open, const std::string& name);
PropModel MakeParkingBay();
PropModel MakeLamp();
PropModel MakeStreetTree(int variant);
PropModel MakeGroundTile(Random& rng);

}  // namespace vb::citygen
