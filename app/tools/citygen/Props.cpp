/*
 * Draws the city's loose models cell by cell: people, vehicles, boxes, pickups, markers, street
 * tiles, lamps and trees. Each maker returns a name, a cell size and a canvas, with y as the
 * height and both corners of a Fill included. Details are painted over cells that are already
 * filled, so the order of the calls decides which colour shows. People and vehicles share helpers
 * that take colours and measures, and the street tiles share the same width constants so that
 * their roads meet. Only the ground tile takes a random source.
 */
#include "Props.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "Kinds.h"
#include "Kit.h"
#include "Palette.h"

namespace vb::citygen {
namespace {

// People are drawn at a finer grain than buildings so that a hard hat and a face read.
constexpr float kPersonVoxel = 0.25f;  // scene units per cell
constexpr float kCityVoxel = 0.5f;

// The hair colour shows only when hat is false, since the hat takes the place of the hair cells.
struct Outfit {
    uint8_t skin, hair, top, legs, shoes;
    bool hat;
};

// A standing figure, 6 cells wide, facing +z: shoes, legs, body with arms, head, hair or a hard hat.
Canvas Figure(const Outfit& o, uint8_t stripe) {
    // A stripe of 0 (kNone) means no stripe. Otherwise it recolours layer 5 of the body from x = 1
    // to 4, and the arms at x = 0 and 5 keep the colour of the top.
    Canvas c(6, 11, 4);
    c.Fill(1, 0, 1, 2, 0, 2, o.shoes);
    c.Fill(3, 0, 1, 4, 0, 2, o.shoes);
    c.Fill(1, 1, 1, 2, 3, 2, o.legs);
    c.Fill(3, 1, 1, 4, 3, 2, o.legs);
    c.Fill(1, 4, 1, 4, 7, 2, o.top);
    if (stripe) c.Fill(1, 5, 1, 4, 5, 2, stripe);
    c.Fill(0, 5, 1, 0, 7, 2, o.top);
    c.Fill(5, 5, 1, 5, 7, 2, o.top);
    c.Set(0, 4, 2, o.skin);
    c.Set(5, 4, 2, o.skin);
    c.Fill(2, 8, 1, 3, 9, 2, o.skin);
    c.Set(2, 9, 3, kCharcoal);  // eyes look forward
    c.Set(3, 9, 3, kCharcoal);
    c.Fill(2, 8, 3, 3, 8, 3, o.skin);
    if (o.hat) {
        c.Fill(1, 10, 0, 4, 10, 3, kYellow);
        c.Fill(2, 10, 4, 3, 10, 4, kYellow);
    } else {
        c.Fill(2, 10, 1, 3, 10, 2, o.hair);
        c.Fill(2, 8, 0, 3, 9, 0, o.hair);
    }
    return c;
}

// A car body, 4 cells wide and `length` long, facing +z: wheels, body, glass cabin, roof, lights.
Canvas CarBody(int length, int cabinFrom, int cabinTo, int height, uint8_t paint, uint8_t roof) {
    // Layer 0 holds the wheels, layer 1 the body and layer `height` the roof, hence height + 1
    // layers. The glass lies between: a height of 4 gives glass on layers 2 and 3.
    Canvas c(4, height + 1, length);
    c.Fill(1, 0, 0, 2, 0, length - 1, kCharcoal);
    for (int x : {0, 3})
        for (int z : {1, length - 2}) c.Set(x, 0, z, kRubber);
    c.Fill(0, 1, 0, 3, 1, length - 1, paint);
    c.Fill(0, 2, cabinFrom, 3, height - 1, cabinTo, kGlassDark);
    c.Fill(0, height, cabinFrom, 3, height, cabinTo, roof);
    // Pillars between the windows keep the cabin from reading as one pane.
    c.Fill(0, 2, cabinFrom, 0, height - 1, cabinFrom, paint);
    // The pillars replace glass at both ends of the cabin, so they must follow it. A cabin from 2
    // to 5 keeps side windows at z = 3 and 4.
    c.Fill(3, 2, cabinFrom, 3, height - 1, cabinFrom, paint);
    c.Fill(0, 2, cabinTo, 0, height - 1, cabinTo, paint);
    c.Fill(3, 2, cabinTo, 3, height - 1, cabinTo, paint);
    c.Set(0, 1, length - 1, kLampGlow);
    c.Set(3, 1, length - 1, kLampGlow);
    c.Set(0, 1, 0, kRed);
    c.Set(3, 1, 0, kRed);
    return c;
}

}  // namespace

PropModel MakeWorker() {
    return {"worker", kPersonVoxel, Figure({kSkinMid, kHairDark, kOrange, kJeans, kCharcoal, true}, kYellow)};
}

// Four cells of 0.25 make this box 1 unit wide, the same as the truck's box with two cells of 0.5.
PropModel MakeWorkerBox() {
    Canvas c(4, 3, 4);
    c.Fill(0, 0, 0, 3, 2, 3, kWood);
    c.Fill(0, 2, 1, 3, 2, 2, kSand);  // tape over the lid
    return {"worker_box", kPersonVoxel, c};
}

PropModel MakeTruck() {
    // An orange flatbed: the cab at the front (+z), a wooden bed with low sides behind it.
    Canvas c(6, 7, 14);
    // The chassis fills layer 1 from end to end, so the wheels, two layers high, have to be
    // painted after it to show at the sides.
    c.Fill(0, 1, 0, 5, 1, 13, kCharcoal);
    for (int x : {0, 5})
        for (int z : {2, 3, 10, 11}) c.Fill(x, 0, z, x, 1, z, kRubber);
    c.Fill(1, 0, 2, 4, 0, 11, kCharcoal);
    c.Fill(0, 2, 0, 5, 2, 9, kWood);
    // Low sides on the left, right and tail; the cab closes the fourth side of the bed at z = 10.
    c.Fill(0, 3, 0, 0, 3, 9, kWoodDark);
    c.Fill(5, 3, 0, 5, 3, 9, kWoodDark);
    c.Fill(0, 3, 0, 5, 3, 0, kWoodDark);
    // The cab starts as a solid block and the windows replace its outer cells. The side windows
    // begin at z = 11, which leaves an orange post at z = 10.
    c.Fill(0, 2, 10, 5, 5, 13, kOrange);
    c.Fill(0, 4, 13, 5, 5, 13, kGlassDark);
    c.Fill(0, 4, 11, 0, 5, 12, kGlassDark);
    c.Fill(5, 4, 11, 5, 5, 12, kGlassDark);
    c.Fill(0, 6, 10, 5, 6, 13, kOrange);
    c.Fill(2, 6, 12, 3, 6, 12, kYellow);  // the roof beacon
    c.Set(0, 2, 13, kLampGlow);
    c.Set(5, 2, 13, kLampGlow);
    // This stripe is in the cab's back wall, one layer above the bed floor, so it shows from
    // behind.
    c.Fill(1, 3, 10, 4, 3, 10, kYellow);
    return {"truck", kCityVoxel, c};
}

PropModel MakeTruckBox() {
    Canvas c(2, 2, 2);
    c.Fill(0, 0, 0, 1, 1, 1, kWood);
    c.Fill(0, 1, 0, 1, 1, 0, kSand);
    return {"truck_box", kCityVoxel, c};
}

PropModel MakeCar(int index) {
    struct Design {
        const char* name;
        int length, cabinFrom, cabinTo, height;
        uint8_t paint, roof;
    };
    // The array takes its size from kCarModels, so that constant and the rows must change
    // together: a missing row would be filled with zeros and have a null name.
    static constexpr std::array<Design, kCarModels> kDesigns = {{
        {"car_01", 8, 2, 5, 3, kRed, kRed},          // hatchback
        {"car_02", 9, 3, 6, 3, kBlue, kWhite},       // saloon
        {"car_03", 8, 1, 6, 4, kMint, kMint},        // van
        {"car_04", 9, 5, 7, 3, kGreen, kGreen},      // pickup: cab forward, open bed
        {"car_05", 8, 2, 6, 3, kYellow, kYellow},    // taxi
        {"car_06", 8, 3, 5, 2, kOrange, kCharcoal},  // sports car, low
    }};
    const Design& d = kDesigns[static_cast<size_t>(index % kCarModels)];
    Canvas c = CarBody(d.length, d.cabinFrom, d.cabinTo, d.height, d.paint, d.roof);
    if (index == 3)
        c.Fill(0, 2, 0, 3, 2, 0, d.paint), c.Fill(0, 2, 0, 0, 2, 4, d.paint),
            c.Fill(3, 2, 0, 3, 2, 4, d.paint);
    if (index == 4) c.Fill(1, 4, 3, 2, 4, 4, kCharcoal);  // the taxi sign
    if (index == 5) c.Fill(0, 2, 0, 3, 2, 0, kCharcoal);  // spoiler
    return {d.name, kCityVoxel, c};
}

PropModel MakePedestrian(int index) {
    static constexpr std::array<Outfit, kPedestrianModels> kOutfits = {{
        {kSkinLight, kHairBlond, kShirtCoral, kJeans, kWhite, false},
        {kSkinDeep, kHairDark, kYellow, kCharcoal, kRed, false},
        {kSkinTan, kHairBrown, kShirtTeal, kSand, kWoodDark, false},
        {kSkinMid, kHairDark, kLavender, kNavy, kCharcoal, false},
        {kSkinLight, kHairBrown, kGreen, kJeans, kWhite, false},
    }};
    // The name and the outfit both use the wrapped index, so an index past the last outfit returns
    // an earlier pedestrian under that same name. The index must not be negative.
    const int i = index % kPedestrianModels;
    return {fmt::format("pedestrian_{:02}", i + 1), kPersonVoxel,
            Figure(kOutfits[static_cast<size_t>(i)], 0)};
}

PropModel MakeCoin() {
    Canvas c(7, 7, 1);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            const float dx = static_cast<float>(x) - 3, dy = static_cast<float>(y) - 3;
            const float d2 = dx * dx + dy * dy;
            // Squared distance from the middle cell (3, 3) picks the colour. An offset of (2, 1)
            // gives 5 and is yellow, (2, 2) gives 8 and is rim, (3, 2) gives 13 and stays empty.
            if (d2 <= 10.5f) c.Set(x, y, 0, d2 >= 5.5f ? kGold : kYellow);
        }
    c.Fill(3, 2, 0, 3, 4, 0, kGold);
    return {"coin", kPersonVoxel, c};
}

PropModel MakeDiamond() {
    Canvas c(7, 8, 7);
    for (int y = 0; y < 8; ++y) {
        // From y = 0 to 7 the radius runs 0, 0, 1, 2, 3, 3, 2, 1: a long point below and a blunt
        // top. It must not exceed 3, or the layer would leave the 7-cell canvas.
        const int r = y < 5 ? y * 3 / 4 : (7 - y) + 1;
        for (int z = 3 - r; z <= 3 + r; ++z)
            for (int x = 3 - r; x <= 3 + r; ++x)
                if (std::abs(x - 3) + std::abs(z - 3) <= r)
                    c.Set(x, y, z, (x + y + z) % 3 == 0 ? kDiamondLight : kDiamond);
    }
    return {"diamond", kPersonVoxel, c};
}

PropModel MakeUpgradeMarker() {
    // A green up-arrow on a white disc, standing upright.
    Canvas c(11, 11, 2);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) {
            const float dx = static_cast<float>(x) - 5, dy = static_cast<float>(y) - 5;
            // The disc fills z = 0 and the arrow lies on z = 1, so it stands out in relief. An
            // offset of (5, 2) gives 29 and is in, (5, 3) gives 34 and is out.
            if (dx * dx + dy * dy <= 30.0f) c.Set(x, y, 0, kWhite);
        }
    for (int y = 2; y <= 6; ++y) c.Fill(4, y, 1, 6, y, 1, kGreen);
    // The arrow head narrows by one cell on each side per layer, from x = 2 to 8 at y = 6 down to
    // the single cell x = 5 at y = 9.
    for (int k = 0; k < 4; ++k) c.Fill(2 + k, 6 + k, 1, 8 - k, 6 + k, 1, kGreen);
    return {"marker_upgrade", kPersonVoxel, c};
}

PropModel MakeOfferMarker() {
    // A golden star on a blue disc: something to collect here.
    Canvas c(11, 11, 2);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) {
            const float dx = static_cast<float>(x) - 5, dy = static_cast<float>(y) - 5;
            if (dx * dx + dy * dy <= 30.0f) c.Set(x, y, 0, kBlue);
        }
    c.Fill(5, 2, 1, 5, 9, 1, kYellow);
    c.Fill(2, 6, 1, 8, 6, 1, kYellow);
    c.Fill(4, 3, 1, 6, 7, 1, kYellow);
    c.Set(3, 2, 1, kYellow), c.Set(7, 2, 1, kYellow), c.Set(3, 7, 1, kYellow), c.Set(7, 7, 1, kYellow);
    return {"marker_offer", kPersonVoxel, c};
}

PropModel MakeBalloons() {
    // Five balloons on strings that fan out from one weight.
    Canvas c(17, 30, 7);
    constexpr uint8_t kColours[] = {kRed, kYellow, kBlue, kPink, kGreen};
    // The three lists are read in step, one entry per balloon. Neighbours are 3 cells apart in x
    // but at least 4 in height, so balls of radius 2.2 do not overlap.
    const int tops[] = {21, 25, 19, 23, 27};
    const int xs[] = {2, 5, 8, 11, 14};
    const int zs[] = {3, 2, 4, 3, 2};
    c.Fill(7, 0, 3, 9, 1, 3, kCharcoal);
    for (int i = 0; i < 5; ++i) {
        const int bottom = tops[i] - 4;
        for (int y = 2; y <= bottom; ++y) {
            // t runs from 0 at the weight to 1 under the balloon and leads the string from (8, 3)
            // to (xs, zs). For the first balloon, whose string ends at y = 17, y = 7 gives t = 1/3
            // and x = 6.
            const float t = static_cast<float>(y - 2) / static_cast<float>(std::max(1, bottom - 2));
            c.Set(static_cast<int>(std::lround(8.0f + static_cast<float>(xs[i] - 8) * t)), y,
                  static_cast<int>(std::lround(3.0f + static_cast<float>(zs[i] - 3) * t)), kWhite);
        }
        c.Sphere(static_cast<float>(xs[i]) + 0.5f, static_cast<float>(tops[i]) - 1.5f,
                 static_cast<float>(zs[i]) + 0.5f, 2.2f, kColours[i]);
    }
    return {"balloons", kPersonVoxel, c};
}

PropModel MakeConfettiFlake(int index) {
    // Flat, so it flutters down as a square of colour from any side the camera sees it.
    Canvas c(2, 1, 2);
    // The colour repeats after the last accent while the name goes on counting, so index 6 is
    // confetti_7 in the first colour again.
    c.Fill(0, 0, 0, 1, 0, 1, kAccentColours[static_cast<size_t>(index) % kAccentColours.size()]);
    return {fmt::format("confetti_{}", index + 1), kPersonVoxel, c};
}

PropModel MakeRoadTile(int lengthCells, bool centreLine) {
    Canvas c(lengthCells, 1, kStreetWidthCells);
    // r0 and r1 are the first and last road cells across the street, both included.
    const int r0 = kPavementCells, r1 = kPavementCells + kRoadWidthCells - 1;
    for (int x = 0; x < lengthCells; ++x) {
        for (int z = 0; z < kStreetWidthCells; ++z) {
            uint8_t col = kAsphalt;
            // Paving joints repeat every 4 cells and lane dashes every 8, both counted from the
            // tile's own start, so they run on unbroken across tiles only when the length is a
            // multiple of 8.
            if (z < r0 || z > r1) col = (x % 4 == 0) ? kPavementDark : kPavement;
            if (z == r0 - 1 || z == r1 + 1) col = kCurb;
            c.Set(x, 0, z, col);
        }
        // A slim dashed centre line (one cell, so it sits a quarter unit off the middle).
        if (centreLine && x % 8 < 3) c.Set(x, 0, kStreetWidthCells / 2 - 1, kLaneWhite);
    }
    return {fmt::format("road_{}", lengthCells), kCityVoxel, c};
}

// Bits of `open` choose the arms that carry road: 1 towards -z, 2 towards +x, 4 towards +z, 8
// towards -x. The middle is road whatever the value, so 5 gives a straight road along z.
PropModel MakeJunction(int open, const std::string& name) {
    const int n = kStreetWidthCells, r0 = kPavementCells, r1 = kPavementCells + kRoadWidthCells - 1;
    Canvas c(n, 1, n);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const bool roadX = x >= r0 && x <= r1, roadZ = z >= r0 && z <= r1;
            bool road = roadX && roadZ;
            if (roadX && z < r0 && (open & 1)) road = true;
            if (roadZ && x > r1 && (open & 2)) road = true;
            if (roadX && z > r1 && (open & 4)) road = true;
            if (roadZ && x < r0 && (open & 8)) road = true;
            uint8_t col = road ? kAsphalt : kPavement;
            if (!road && ((x + z) % 4 == 0)) col = kPavementDark;
            c.Set(x, 0, z, col);
        }
    // Zebra crossings on the open arms.
    for (int k = r0; k <= r1; k += 2) {
        for (int d = 0; d < r0; ++d) {
            if (open & 1) c.Set(k, 0, d, kLaneWhite);
            if (open & 4) c.Set(k, 0, n - 1 - d, kLaneWhite);
            if (open & 2) c.Set(n - 1 - d, 0, k, kLaneWhite);
            if (open & 8) c.Set(d, 0, k, kLaneWhite);
        }
    }
    return {name, kCityVoxel, c};
}

PropModel MakeParkingBay() {
    PropModel p = MakeJunction(8, "parking");
    Canvas& c = p.model;
    // The bay outline is open towards x = 4, the side where the road comes in. These are fixed
    // cells that do not follow the street constants, so a change of street width means placing
    // them anew.
    for (int z = 4; z <= 11; ++z) c.Set(12, 0, z, kLaneWhite);
    for (int x = 5; x <= 12; ++x) c.Set(x, 0, 4, kLaneWhite), c.Set(x, 0, 11, kLaneWhite);
    // A painted P.
    c.Fill(7, 0, 6, 7, 0, 9, kLaneWhite);
    c.Fill(8, 0, 9, 9, 0, 9, kLaneWhite);
    c.Fill(8, 0, 7, 9, 0, 7, kLaneWhite);
    c.Set(9, 0, 8, kLaneWhite);
    return p;
}

PropModel MakeLamp() {
    Canvas c(4, 14, 2);
    c.Fill(0, 0, 0, 1, 0, 1, kCharcoal);
    c.Fill(0, 1, 0, 0, 12, 0, kCharcoal);
    c.Fill(0, 12, 0, 3, 12, 0, kCharcoal);
    // The glowing cells hang one layer below the arm, at its far end from the post.
    c.Fill(2, 11, 0, 3, 11, 0, kLampGlow);
    return {"lamp", kPersonVoxel, c};
}

PropModel MakeStreetTree(int variant) {
    Canvas c = Lot(1, 10, 1);
    // Even variants have round crowns and odd ones are firs. Variant 0 is kLeaf and variant 2
    // kLeafDark, then the pattern repeats every four.
    if (variant % 2 == 0)
        Tree(c, 0, 0, 0, 3, 2.2f, variant % 4 == 0 ? kLeaf : kLeafDark);
    else
        Fir(c, 0, 0, 0, 8, kLeafDark);
    return {fmt::format("tree_{:02}", variant + 1), kCityVoxel, c.Cropped()};
}

PropModel MakeGroundTile(Random& rng) {
    constexpr int kSide = 64;
    Canvas c(kSide, 1, kSide);
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) {
            // One number is drawn per cell, 4096 in all, so changing the side or the loop order
            // also shifts what later users of the same generator get.
            const int r = rng.Range(0, 12);
            c.Set(x, 0, z, r == 0 ? kGrassLight : (r == 1 ? kGrassDark : kGrass));
        }
    return {"ground", kCityVoxel, c};
}

}  // namespace vb::citygen
