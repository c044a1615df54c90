// Town buildings: shops, the café, the hotel, the school, the fire station, the car dealer, the town hall
// and the hospital.
#include "Kinds.h"

namespace vb::citygen {
namespace {

// A shop front: a wide window, a door, a striped awning and a sign board above it.
void ShopFront(Canvas& c, int w, const Style& s, int signColour) {
    // Display windows with mullions either side of the door.
    for (int x = 1; x < w - 1; ++x) c.Fill(x, 1, 0, x, 3, 0, x % 3 == 0 ? s.trim : s.glass);
    for (int x = 1; x < w - 1; ++x) c.Set(x, 3, 0, x % 3 == 0 ? s.trim : kGlassLight);
    Door(c, w / 2, 0, 1, 2, 3, s, false);
    c.Fill(1, 0, 0, w - 2, 0, 0, s.trim);
    Awning(c, 0, w - 1, 0, 4, 3, s.accent, kWhite);
    c.Fill(1, 5, -1, w - 2, 6, -1, static_cast<uint8_t>(signColour));
}

// Cells of a red cross (or a plus) of arm `r` centred at (cx, cy) on the wall z = zWall.
void Cross(Canvas& c, int cx, int cy, int zWall, int r, uint8_t col) {
    c.Fill(cx - r, cy - r / 3, zWall, cx + r, cy + r / 3, zWall, col);
    c.Fill(cx - r / 3, cy - r, zWall, cx + r / 3, cy + r, zWall, col);
}

}  // namespace

Canvas MakeShop(int step, const Style& s, Random& rng) {
    const int w = 9 + step, d = 7 + step / 2, floors = step < 4 ? 1 : 2, storey = 7;
    const int h = floors * storey;
    Canvas c = Lot(w, h + 8, d);
    c.Fill(0, 0, 0, w - 1, 0, d - 1, s.base);
    c.Walls(0, 0, w - 1, d - 1, 1, h, s.wall);
    if (floors > 1) {
        c.Fill(0, storey, 0, w - 1, storey, d - 1, s.wall);
        Windows(c, 0, 0, w - 1, d - 1, {.y = storey + 2, .height = 3, .width = 2, .gap = 2, .margin = 1}, s);
    }
    Windows(c, 0, 0, w - 1, d - 1,
            {.y = 2, .height = 2, .width = 2, .gap = 3, .margin = 2, .faces = kNoFront}, s);
    ShopFront(c, w, s, rng.Range(0, 2) == 0 ? kYellow : kWhite);
    FlatRoof(c, 0, 0, w - 1, d - 1, h + 1, kConcreteDark, s.trim);
    return c;
}

Canvas MakeCafe(int step, const Style& s, Random& rng) {
    // A shop front with a terrace of tables under parasols and flower boxes, under a pitched roof.
    const int w = 8 + step, d = 8 + step / 2, floors = step < 3 ? 1 : 2, storey = 7;
    const int h = floors * storey;
    Canvas c = Lot(w, h + d / 2 + 8, d + 6);
    c.Fill(0, 0, 0, w - 1, 0, d - 1, s.base);
    c.Walls(0, 0, w - 1, d - 1, 1, h, s.wall);
    if (floors > 1) {
        c.Fill(0, storey, 0, w - 1, storey, d - 1, s.wall);
        Windows(c, 0, 0, w - 1, d - 1, {.y = storey + 2, .height = 3, .width = 1, .gap = 2, .margin = 1}, s);
    }
    Windows(c, 0, 0, w - 1, d - 1,
            {.y = 2, .height = 3, .width = 1, .gap = 2, .margin = 1, .faces = kNoFront}, s);
    ShopFront(c, w, s, kWoodDark);
    // The terrace in front (drawn behind the street line, at the back of the lot's pavement).
    c.Fill(0, 0, -6, w - 1, 0, -4, kPavementDark);
    for (int x = 2; x < w - 1; x += 4) {
        c.Set(x, 1, -5, kWood);
        c.Set(x, 2, -5, kWhite);
        c.Fill(x, 3, -5, x, 4, -5, kWhite);
        const uint8_t parasol = rng.Range(0, 2) == 0 ? s.accent : kWhite;
        c.Fill(x - 1, 5, -6, x + 1, 5, -4, parasol);
    }
    GableRoof(c, 0, 0, w - 1, d - 1, h + 1, true, s.roof, s.wall);
    return c;
}

Canvas MakeHotel(int step, const Style& s, Random& /*rng*/) {
    const int wi = step % 3, hi = step / 3;
    const int w = 12 + wi * 3, d = 10 + wi * 2, floors = 3 + hi, storey = 5;
    Canvas c = Lot(w, floors * storey + 10, d);
    const int top = Storeys(c, 0, 0, w - 1, d - 1, 0, floors, storey, s.wall, s.base);
    for (int f = 1; f < floors; ++f)
        Windows(c, 0, 0, w - 1, d - 1,
                {.y = f * storey + 2, .height = 2, .width = 2, .gap = 1, .margin = 1, .frame = true}, s);
    // A revolving entrance under a long canopy, a name board on the roof.
    c.Fill(2, 1, 0, w - 3, 3, 0, s.glass);
    Door(c, w / 2, 0, 1, 2, 3, s, false);
    c.Fill(w / 2 - 3, 4, -4, w / 2 + 2, 4, -1, s.accent);
    c.Fill(w / 2 - 3, 0, -4, w / 2 - 3, 3, -4, kGold);
    c.Fill(w / 2 + 2, 0, -4, w / 2 + 2, 3, -4, kGold);
    FlatRoof(c, 0, 0, w - 1, d - 1, top, kConcreteDark, s.trim);
    c.Fill(1, top + 2, 1, w - 2, top + 4, 1, kRed);
    c.Fill(2, top + 3, 0, w - 3, top + 3, 0, kYellow);
    return c;
}

Canvas MakeSchool(int step, const Style& /*s*/, Random& /*rng*/) {
    // Brick wings either side of a clock tower, a flag, and a fenced yard in front.
    const int w = 22 + step * 2, d = 11 + step / 2, storey = 6, floors = 2 + step / 5;
    Canvas c = Lot(w, floors * storey + 20, d + 8);
    const Style walls{.wall = kBrick, .trim = kWhite, .roof = kSlate, .glass = kGlass, .door = kNavy};
    const int top = Storeys(c, 0, 0, w - 1, d - 1, 0, floors, storey, walls.wall, kStone);
    for (int f = 0; f < floors; ++f)
        Windows(c, 0, 0, w - 1, d - 1,
                {.y = f * storey + 2, .height = 3, .width = 3, .gap = 1, .margin = 1, .frame = false}, walls);
    FlatRoof(c, 0, 0, w - 1, d - 1, top, kConcreteDark, kWhite);
    // The tower over the entrance.
    const int tx = w / 2 - 3, tw = 6, th = top + 8;
    c.Walls(tx, -1, tx + tw - 1, 4, 0, th, kBrickDark);
    Door(c, w / 2, -1, 0, 2, 4, walls, false);
    c.Fill(tx + 1, th - 4, -1, tx + tw - 2, th - 1, -1, kWhite);
    c.Set(w / 2 - 1, th - 2, -2, kCharcoal);
    c.Set(w / 2 - 1, th - 3, -2, kCharcoal);
    HipRoof(c, tx, -1, tx + tw - 1, 4, th + 1, kSlate, 0);
    c.Fill(w / 2 - 1, th + 3, 1, w / 2 - 1, th + 7, 1, kWhite);
    c.Fill(w / 2, th + 6, 1, w / 2 + 2, th + 7, 1, kRed);
    // The yard: paving and a low fence.
    c.Fill(-1, 0, -7, w, 0, -2, kPavementDark);
    for (int x = -1; x <= w; x += 2) c.Set(x, 1, -7, kWhite);
    c.Clear(w / 2 - 2, 1, -7, w / 2 + 1, 1, -7);
    return c;
}

Canvas MakeFireStation(int step, const Style& /*s*/, Random& /*rng*/) {
    // Red brick, big garage doors with white stripes, a hose tower with a siren light.
    const int doors = 2 + step / 3, w = doors * 6 + 3, d = 12 + step / 2, storey = 7;
    Canvas c = Lot(w + 6, 2 * storey + 16, d);
    const Style st{.wall = kFireRed, .trim = kWhite, .roof = kSlate, .glass = kGlass, .door = kCharcoal};
    const int top = Storeys(c, 0, 0, w - 1, d - 1, 0, 2, storey, st.wall, kConcrete);
    for (int i = 0; i < doors; ++i) {
        const int x = 2 + i * 6;
        c.Fill(x, 1, 0, x + 3, 5, 0, kRed);
        for (int y = 2; y <= 5; y += 2) c.Fill(x, y, 0, x + 3, y, 0, kWhite);
        c.Fill(x, 0, -3, x + 3, 0, -1, kConcrete);
    }
    Windows(c, 0, 0, w - 1, d - 1, {.y = storey + 2, .height = 3, .width = 2, .gap = 2, .margin = 2}, st);
    FlatRoof(c, 0, 0, w - 1, d - 1, top, kConcreteDark, kWhite);
    c.Fill(2, storey - 1, -1, w - 3, storey, -1, kWhite);
    // The hose tower at the side.
    const int th = top + 10;
    c.Walls(w, 2, w + 4, 6, 0, th, kBrickDark);
    Windows(c, w, 2, w + 4, 6, {.y = storey + 3, .height = 3, .width = 1, .gap = 1, .margin = 2}, st);
    FlatRoof(c, w, 2, w + 4, 6, th + 1, kSlate, kWhite);
    c.Set(w + 2, th + 3, 4, kOrange);
    return c;
}

Canvas MakeCarDealer(int step, const Style& s, Random& rng) {
    // A glass showroom under a deep white roof, a big sign, flags, and a car on show inside.
    const int w = 20 + step * 2, d = 14 + step, h = 8;
    Canvas c = Lot(w, h + 12, d);
    c.Fill(0, 0, 0, w - 1, 0, d - 1, kPavement);
    c.Walls(0, 0, w - 1, d - 1, 1, h, s.glass);
    for (int x = 0; x < w; x += 4) c.Fill(x, 1, 0, x, h, 0, kWhite);
    for (int z = 0; z < d; z += 4) c.Fill(0, 1, z, 0, h, z, kWhite), c.Fill(w - 1, 1, z, w - 1, h, z, kWhite);
    c.Walls(w / 2 + 2, d / 2, w - 1, d - 1, 1, h, kWhite);  // offices at the back
    c.Fill(-1, h + 1, -2, w, h + 1, d, kWhite);
    c.Fill(2, h + 2, 0, w - 3, h + 4, 0, s.accent);
    c.Fill(4, h + 3, -1, w - 5, h + 3, -1, kWhite);
    // A car on show.
    const uint8_t car = kAccentColours[static_cast<size_t>(rng.Range(0, 6))];
    c.Fill(3, 1, 3, 10, 2, 6, car);
    c.Fill(5, 3, 3, 8, 3, 6, kGlassDark);
    for (int x : {4, 9})
        for (int z : {3, 6}) c.Set(x, 1, z, kRubber);
    // Flags along the front.
    for (int x = 0; x < w; x += 6) {
        c.Fill(x, 1, -4, x, 9, -4, kChrome);
        c.Fill(x + 1, 7, -4, x + 2, 9, -4, kAccentColours[static_cast<size_t>((x / 6) % 6)]);
    }
    return c;
}

Canvas MakeTownHall(int step, const Style& /*s*/, Random& /*rng*/) {
    // Stone, a portico of columns under a pediment, a dome with a flag, wide steps.
    const int w = 24 + step * 2, d = 16 + step, storey = 7;
    Canvas c = Lot(w, 2 * storey + 24, d);
    const Style st{.wall = kSand, .trim = kWhite, .roof = kRoofTeal, .glass = kGlassDark, .door = kWoodDark};
    c.Fill(0, 0, 0, w - 1, 1, d - 1, kStone);
    const int top = Storeys(c, 0, 0, w - 1, d - 1, 2, 2, storey, st.wall, kStone, false);
    for (int f = 0; f < 2; ++f)
        Windows(c, 0, 0, w - 1, d - 1,
                {.y = 2 + f * storey + 2, .height = 3, .width = 2, .gap = 2, .margin = 2, .frame = true}, st);
    FlatRoof(c, 0, 0, w - 1, d - 1, top, kStone, kWhite);
    // The portico.
    const int px0 = w / 2 - 7, px1 = w / 2 + 6;
    for (int x = px0; x <= px1; x += 3) c.Fill(x, 2, -4, x, top - 1, -4, kWhite);
    c.Fill(px0 - 1, 0, -6, px1 + 1, 0, -1, kStone);
    c.Fill(px0, 1, -5, px1, 1, -1, kStone);
    c.Fill(px0 - 1, top, -5, px1 + 1, top, 0, kWhite);
    for (int k = 1; k <= 4; ++k) c.Fill(px0 - 1 + 2 * k, top + k, -5, px1 + 1 - 2 * k, top + k, -5, kWhite);
    Door(c, w / 2, 0, 2, 2, 4, st, false);
    // The dome.
    const float r = 5.0f + static_cast<float>(step) * 0.5f;
    for (int y = 0; y <= static_cast<int>(r); ++y) {
        const float rr = std::sqrt(std::max(0.0f, r * r - static_cast<float>(y * y)));
        c.Cylinder(static_cast<float>(w) / 2, static_cast<float>(d) / 2, rr, top + 1 + y, top + 1 + y,
                   kRoofTeal, true);
    }
    const int fy = top + 2 + static_cast<int>(r);
    c.Fill(w / 2, fy, d / 2, w / 2, fy + 5, d / 2, kWhite);
    c.Fill(w / 2 + 1, fy + 3, d / 2, w / 2 + 3, fy + 5, d / 2, kBlue);
    return c;
}

Canvas MakeHospital(int step, const Style& /*s*/, Random& /*rng*/) {
    // White storeys with teal glass bands, red crosses, an entrance canopy and a helipad.
    const int w = 22 + step * 2, d = 16 + step, floors = 4 + step / 2, storey = 5;
    Canvas c = Lot(w, floors * storey + 10, d);
    const Style st{
        .wall = kWarmWhite, .trim = kShirtTeal, .roof = kConcrete, .glass = kGlass, .door = kGlassDark};
    const int top = Storeys(c, 0, 0, w - 1, d - 1, 0, floors, storey, st.wall, kConcrete);
    for (int f = 0; f < floors; ++f)
        Windows(c, 0, 0, w - 1, d - 1,
                {.y = f * storey + 2, .height = 2, .width = 3, .gap = 1, .margin = 1, .sill = false}, st);
    c.Fill(w / 2 - 3, 1, 0, w / 2 + 2, 3, 0, kGlassDark);
    c.Fill(w / 2 - 4, 4, -4, w / 2 + 3, 4, -1, kShirtTeal);
    Cross(c, w - 5, top - 4, -1, 2, kRed);
    c.Fill(w - 8, top - 7, -1, w - 2, top - 1, -1, kWhite);
    Cross(c, w - 5, top - 4, -2, 2, kRed);
    const int roof = FlatRoof(c, 0, 0, w - 1, d - 1, top, kConcreteDark, kWhite);
    c.Cylinder(static_cast<float>(w) / 2, static_cast<float>(d) / 2, 5, roof, roof, kCharcoal);
    const int hx = w / 2, hz = d / 2;
    c.Fill(hx - 2, roof, hz - 2, hx - 2, roof, hz + 1, kYellow);
    c.Fill(hx + 1, roof, hz - 2, hx + 1, roof, hz + 1, kYellow);
    c.Fill(hx - 1, roof, hz, hx, roof, hz, kYellow);
    return c;
}

}  // namespace vb::citygen
