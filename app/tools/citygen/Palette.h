#pragma once
// The one palette of the whole city: every model (buildings, streets, people, cars) colours its voxels
// from these named entries, so a single palette texture serves every material. Soft, sunny toy-town
// tones; accents are few and saturated so that doors, awnings and signs read from far away.
#include <array>
#include <cstdint>

#include "vox/VoxFile.h"

namespace vb::citygen {

// Palette indices (1..255), in the order of the colour table in Palette.cpp.
inline constexpr uint8_t kNone = 0;
// ground and streets
inline constexpr uint8_t kGrass = 1;
inline constexpr uint8_t kGrassDark = 2;
inline constexpr uint8_t kGrassLight = 3;
inline constexpr uint8_t kAsphalt = 4;
inline constexpr uint8_t kAsphaltLight = 5;
inline constexpr uint8_t kLaneWhite = 6;
inline constexpr uint8_t kLaneYellow = 7;
inline constexpr uint8_t kCurb = 8;
inline constexpr uint8_t kPavement = 9;
inline constexpr uint8_t kPavementDark = 10;
inline constexpr uint8_t kGravel = 11;
// walls
inline constexpr uint8_t kCream = 12;
inline constexpr uint8_t kWarmWhite = 13;
inline constexpr uint8_t kBrick = 14;
inline constexpr uint8_t kBrickDark = 15;
inline constexpr uint8_t kTerracotta = 16;
inline constexpr uint8_t kPeach = 17;
inline constexpr uint8_t kButter = 18;
inline constexpr uint8_t kMint = 19;
inline constexpr uint8_t kSky = 20;
inline constexpr uint8_t kLavender = 21;
inline constexpr uint8_t kRose = 22;
inline constexpr uint8_t kSage = 23;
inline constexpr uint8_t kSand = 24;
inline constexpr uint8_t kStone = 25;
inline constexpr uint8_t kConcrete = 26;
inline constexpr uint8_t kConcreteDark = 27;
inline constexpr uint8_t kSteel = 28;
inline constexpr uint8_t kNavy = 29;
// glass
inline constexpr uint8_t kGlass = 30;
inline constexpr uint8_t kGlassDark = 31;
inline constexpr uint8_t kGlassLight = 32;
// roofs
inline constexpr uint8_t kRoofRed = 33;
inline constexpr uint8_t kRoofRedDark = 34;
inline constexpr uint8_t kSlate = 35;
inline constexpr uint8_t kSlateLight = 36;
inline constexpr uint8_t kRoofTeal = 37;
inline constexpr uint8_t kRoofBrown = 38;
inline constexpr uint8_t kRoofGreen = 39;
// wood
inline constexpr uint8_t kWood = 40;
inline constexpr uint8_t kWoodDark = 41;
inline constexpr uint8_t kDoor = 42;
// trim and accents
inline constexpr uint8_t kWhite = 43;
inline constexpr uint8_t kCharcoal = 44;
inline constexpr uint8_t kGold = 45;
inline constexpr uint8_t kOrange = 46;
inline constexpr uint8_t kRed = 47;
inline constexpr uint8_t kGreen = 48;
inline constexpr uint8_t kBlue = 49;
inline constexpr uint8_t kYellow = 50;
inline constexpr uint8_t kPink = 51;
inline constexpr uint8_t kFireRed = 52;
inline constexpr uint8_t kPurple = 53;
// people
inline constexpr uint8_t kSkinLight = 54;
inline constexpr uint8_t kSkinMid = 55;
inline constexpr uint8_t kSkinTan = 56;
inline constexpr uint8_t kSkinDeep = 57;
inline constexpr uint8_t kHairDark = 58;
inline constexpr uint8_t kHairBrown = 59;
inline constexpr uint8_t kHairBlond = 60;
inline constexpr uint8_t kJeans = 61;
inline constexpr uint8_t kShirtTeal = 62;
inline constexpr uint8_t kShirtCoral = 63;
// nature
inline constexpr uint8_t kWater = 64;
inline constexpr uint8_t kWaterLight = 65;
inline constexpr uint8_t kLeaf = 66;
inline constexpr uint8_t kLeafDark = 67;
inline constexpr uint8_t kLeafLight = 68;
inline constexpr uint8_t kTrunk = 69;
inline constexpr uint8_t kFlowerRed = 70;
inline constexpr uint8_t kFlowerYellow = 71;
inline constexpr uint8_t kFlowerWhite = 72;
inline constexpr uint8_t kFlowerPink = 73;
// shine
inline constexpr uint8_t kDiamond = 74;
inline constexpr uint8_t kDiamondLight = 75;
inline constexpr uint8_t kLampGlow = 76;
inline constexpr uint8_t kRubber = 77;
inline constexpr uint8_t kChrome = 78;
inline constexpr uint8_t kColourCount = 79;  // one past the last named entry

// The 256 RGBA entries of the palette (entry i is the colour of index i + 1), in the packing VoxPalette
// uses (r | g << 8 | b << 16 | a << 24). Indices past the named ones hold a grey ramp.
const VoxPalette& CityPalette();

// Wall colours that sit well together, for the generator to choose from.
inline constexpr std::array<uint8_t, 12> kWallColours = {
    kCream, kWarmWhite, kBrick, kTerracotta, kPeach, kButter, kMint, kSky, kLavender, kRose, kSage, kSand};
inline constexpr std::array<uint8_t, 6> kRoofColours = {kRoofRed,  kRoofRedDark, kSlate,
                                                        kRoofTeal, kRoofBrown,   kRoofGreen};
inline constexpr std::array<uint8_t, 6> kAccentColours = {kRed, kGreen, kBlue, kYellow, kOrange, kPink};

}  // namespace vb::citygen
