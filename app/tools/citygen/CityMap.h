#pragma once
// A picture of the whole city as it stands when every building is finished, seen from the south and
// above at 45 degrees (the way the game's camera sees it, without the turn): for judging the layout of
// streets and lots, and how the skyline grows, without the game.
#include <cstdint>
#include <string>
#include <vector>

#include "Output.h"

namespace vb::citygen {

struct CityImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top first
};

// Draws every model the scene places (buildings in their first variant, street pieces, lamps) from the
// generated files in `out`.
CityImage RenderCityMap(const Output& out);
std::vector<uint8_t> PngBytes(const CityImage& image);

}  // namespace vb::citygen
