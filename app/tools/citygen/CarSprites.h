#pragma once
// Pictures of the cars for the car shop's cards: each car's own voxel model seen from above and the front
// corner, as the city's camera sees the streets. A PNG per car under "sprites/cars/", named after the car's
// template ("sprites/cars/Car_01.png"), so the shop's window finds the picture of whatever it sells.
#include <string>

#include "Canvas.h"
#include "CityMap.h"
#include "Output.h"

namespace vb::citygen {

std::string CarSpritePath(const std::string& carTemplate);
// Draws `model` in three-quarter view on a transparent background.
CityImage VoxelPicture(const Canvas& model);
void AddCarSprite(Output& out, const std::string& carTemplate, const Canvas& model);

}  // namespace vb::citygen
