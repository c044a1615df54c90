#pragma once
// The object templates of the city, written as template files under templates/: the crew and its truck,
// the cars, the pedestrians, coins and markers, and the street pieces. Each visible part is a baked voxel
// mesh of its own model.
#include <string>
#include <vector>

#include "Output.h"
#include "random/Random.h"

namespace vb::citygen {

struct TemplateNames {
    std::vector<std::string> files;  // asset paths of the template files, for the scene's "include"
    std::string worker = "Worker", truck = "Truck";
    std::vector<std::string> cars;         // "Car_01" ...
    std::vector<std::string> pedestrians;  // "Pedestrian_01" ...
    std::string coin = "Coin", diamond = "Diamond";
    // The same, as pieces of a shower: thrown with a body, then flown to the HUD.
    std::string coinPiece = "CoinPiece", diamondPiece = "DiamondPiece";
    std::string upgradeMarker = "MarkerUpgrade", offerMarker = "MarkerOffer";
    std::string roadTile = "RoadTile", stubTile = "RoadTileShort", lamp = "Lamp", parking = "ParkingBay";
    std::vector<std::string> trees;
    std::string ground = "GroundTile";
    std::string balloons = "Balloons";
    std::string confetti = "Confetti";  // thrown up over a building the moment it is finished
    // Junction pieces by their open sides (bits: 1 = -z, 2 = +x, 4 = +z, 8 = -x); empty where unused.
    std::string junctions[16];
    float carLength[8] = {};  // units, by car index
};

// Makes the models and template files; `usedJunctions` lists the open-side masks the streets need.
TemplateNames MakeTemplates(Output& out, Random& rng, const std::vector<int>& usedJunctions);

// Units of road between two junction squares covered by one road tile.
inline constexpr int kRoadTileCells = 16;

}  // namespace vb::citygen
