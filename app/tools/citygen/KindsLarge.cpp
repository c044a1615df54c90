// Large buildings: apartment blocks, offices, skyscrapers, the park, the factory and its silos, the stadium.
#include <cmath>

#include "Kinds.h"

namespace vb::citygen {

Canvas MakeApartment(int step, const Style& s, Random& rng) {
    // Storeys of windows with balconies on the front, an entrance canopy, a water tank on the roof.
    // Steps run through three widths at each height.
    const int wi = step % 3, hi = step / 3;
    const int w = 14 + wi * 4, d = 10 + wi * 2 + hi / 3, floors = 3 + hi, storey = 5;
    Canvas c = Lot(w, floors * storey + 10, d);
    const int top = Storeys(c, 0, 0, w - 1, d - 1, 0, floors, storey, s.wall, s.base);
    for (int f = 0; f < floors; ++f) {
        Windows(c, 0, 0, w - 1, d - 1,
                {.y = f * storey + 2,
                 .height = 2,
                 .width = 2,
                 .gap = 2,
                 .margin = 1,
                 .faces = f == 0 ? uint8_t(kNoFront) : uint8_t(kAllFaces)},
                s);
        Band(c, 0, 0, w - 1, d - 1, f * storey, s.trim);
    }
    // Balconies: a slab and a railing in front of every other window.
    for (int f = 1; f < floors; ++f)
        for (int x = 2; x + 3 < w; x += 8) {
            const int y = f * storey + 1;
            c.Fill(x, y, -2, x + 3, y, -1, s.trim);
            c.Fill(x, y + 1, -2, x + 3, y + 1, -2, s.trim);
            c.Set(x + 1 + rng.Range(0, 2), y + 1, -1, kFlowerRed);
        }
    c.Fill(w / 2 - 2, 1, 0, w / 2 + 1, 3, 0, s.glass);
    Door(c, w / 2, 0, 1, 2, 3, s, false);
    c.Fill(w / 2 - 3, 4, -3, w / 2 + 2, 4, -1, s.accent);
    const int roof = FlatRoof(c, 0, 0, w - 1, d - 1, top, kConcreteDark, s.trim);
    c.Cylinder(4.5f, static_cast<float>(d) - 4.5f, 2.2f, roof, roof + 3, kWood);
    c.Fill(3, roof + 4, d - 6, 5, roof + 4, d - 4, kRoofBrown);
    return c;
}

Canvas MakeOffice(int step, const Style& s, Random& /*rng*/) {
    // A glass box: spandrel bands at each storey, corner piers, a lobby, plant boxes on the roof.
    const int wi = step % 3, hi = step / 3;
    const int w = 14 + wi * 4, d = 14 + wi * 4, floors = 5 + 2 * hi, storey = 4;
    Canvas c = Lot(w, floors * storey + 10, d);
    constexpr uint8_t kTints[] = {kGlassDark, kShirtTeal, kGlass, kSteel};
    const uint8_t glass = kTints[(s.accent + s.roof) % 4];
    // Half the offices wear bands of the street's colours between ribbon windows; the others are glass.
    const bool banded = (s.wall + s.accent) % 2 == 0;
    int y = 0;
    for (int f = 0; f < floors; ++f, y += storey) {
        c.Fill(0, y, 0, w - 1, y, d - 1, kConcrete);
        c.Walls(0, 0, w - 1, d - 1, y + 1, y + storey - 1, glass);
        if (banded)
            c.Walls(0, 0, w - 1, d - 1, y + 1, y + 1, s.wall);
        else
            c.Walls(0, 0, w - 1, d - 1, y + storey - 1, y + storey - 1, kGlassLight);
    }
    for (int x : {0, w - 1})
        for (int z : {0, d - 1}) c.Fill(x, 0, z, x, y, z, s.wall == kCream ? kStone : kConcrete);
    c.Fill(w / 2 - 3, 0, 0, w / 2 + 2, 3, 0, kGlassLight);
    c.Fill(w / 2 - 4, 4, -3, w / 2 + 3, 4, -1, kConcreteDark);
    const int roof = FlatRoof(c, 0, 0, w - 1, d - 1, y, kConcreteDark, kConcrete);
    c.Fill(2, roof, 2, 5, roof + 2, 5, kStone);
    c.Fill(w - 6, roof, d - 6, w - 3, roof + 1, d - 3, kStone);
    c.Fill(w / 2, roof, d / 2, w / 2, roof + 6, d / 2, kCharcoal);
    return c;
}

Canvas MakeSkyscraper(int step, const Style& s, Random& /*rng*/) {
    // Three tiers of glass with steel mullions, each narrower than the one below, and a spire.
    const int wi = step % 3, hi = step / 3;
    const int w = 18 + wi * 4, floors = 12 + 2 * hi, storey = 4;
    Canvas c = Lot(w, floors * storey + 24, w);
    constexpr uint8_t kTints[] = {kGlassDark, kShirtTeal, kNavy, kSteel};
    const uint8_t glass = kTints[(s.accent + s.wall) % 4];
    int y = 0, inset = 0;
    for (int f = 0; f < floors; ++f, y += storey) {
        if (f == floors / 2 || f == (floors * 5) / 6) inset += 2;
        const int a = inset, b = w - 1 - inset;
        c.Fill(a, y, a, b, y, b, kSteel);
        c.Walls(a, a, b, b, y + 1, y + storey - 1, glass);
        for (int k = a; k <= b; k += 3) {
            c.Fill(k, y + 1, a, k, y + storey - 1, a, kSteel);
            c.Fill(k, y + 1, b, k, y + storey - 1, b, kSteel);
            c.Fill(a, y + 1, k, a, y + storey - 1, k, kSteel);
            c.Fill(b, y + 1, k, b, y + storey - 1, k, kSteel);
        }
    }
    c.Fill(w / 2 - 3, 0, 0, w / 2 + 2, 5, 0, kGlassLight);
    c.Fill(inset, y, inset, w - 1 - inset, y, w - 1 - inset, kSteel);
    c.Walls(inset, inset, w - 1 - inset, w - 1 - inset, y + 1, y + 2, kChrome);
    for (int k = 0; k < 14; ++k) {
        const int r = std::max(0, 2 - k / 4);
        c.Fill(w / 2 - r, y + 1 + k, w / 2 - r, w / 2 + r - 1, y + 1 + k, w / 2 + r - 1, kChrome);
    }
    c.Set(w / 2, y + 16, w / 2, kRed);
    return c;
}

Canvas MakePark(int step, const Style& /*s*/, Random& rng) {
    // Lawn, gravel paths crossing at a fountain, trees round the edge, benches and flower beds.
    const int w = 22 + step * 2, d = 22 + step * 2;
    Canvas c = Lot(w, 20, d);
    c.Fill(0, 0, 0, w - 1, 0, d - 1, kGrass);
    for (int z = 0; z < d; ++z)
        for (int x = 0; x < w; ++x)
            if (rng.Range(0, 9) == 0) c.Set(x, 0, z, kGrassLight);
    c.Fill(w / 2 - 1, 0, 0, w / 2 + 1, 0, d - 1, kGravel);
    c.Fill(0, 0, d / 2 - 1, w - 1, 0, d / 2 + 1, kGravel);
    // The fountain.
    const float fx = static_cast<float>(w) / 2 + 0.5f, fz = static_cast<float>(d) / 2 + 0.5f;
    c.Cylinder(fx, fz, 5, 0, 0, kStone);
    c.Cylinder(fx, fz, 5, 1, 2, kStone, true);
    c.Cylinder(fx, fz, 4, 1, 1, kWater);
    c.Cylinder(fx, fz, 1.5f, 1, 4, kStone);
    c.Cylinder(fx, fz, 2.5f, 5, 5, kStone);
    c.Cylinder(fx, fz, 1.0f, 6, 7, kWaterLight);
    c.Set(w / 2, 8, d / 2, kWaterLight);
    // Trees round the edge, clear of the paths.
    const uint8_t leaves[] = {kLeaf, kLeafDark, kLeafLight};
    for (int i = 0; i < 4 + step; ++i) {
        const int edge = i % 4;
        const int t = 3 + rng.Range(0, std::max(1, w - 6));
        int x = edge < 2 ? t : (edge == 2 ? 2 : w - 3), z = edge < 2 ? (edge == 0 ? 2 : d - 3) : t;
        if (std::abs(x - w / 2) < 4 || std::abs(z - d / 2) < 4) continue;
        if (i % 3 == 2)
            Fir(c, x, z, 1, 7 + rng.Range(0, 3), kLeafDark);
        else
            Tree(c, x, z, 1, 3 + rng.Range(0, 2), 2.5f + static_cast<float>(rng.Range(0, 3)) * 0.5f,
                 leaves[rng.Range(0, 3)]);
    }
    // Benches by the fountain and flower beds in the corners of the paths.
    for (int k : {-1, 1}) {
        c.Fill(w / 2 - 2, 1, d / 2 + k * 7, w / 2 + 2, 1, d / 2 + k * 7, kWood);
        c.Set(w / 2 - 2, 2, d / 2 + k * 7 + k, kWoodDark);
        c.Set(w / 2 + 2, 2, d / 2 + k * 7 + k, kWoodDark);
    }
    constexpr uint8_t kFlowers[] = {kFlowerRed, kFlowerYellow, kFlowerWhite, kFlowerPink};
    for (int qx : {-1, 1})
        for (int qz : {-1, 1}) {
            const int cx = w / 2 + qx * 4, cz = d / 2 + qz * 4;
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) c.Set(cx + dx, 1, cz + dz, kFlowers[rng.Range(0, 4)]);
        }
    return c;
}

Canvas MakeFactory(int step, const Style& /*s*/, Random& /*rng*/) {
    // A brick hall with a sawtooth roof of north lights, loading doors and two tall chimneys.
    const int bays = 2 + step / 2, w = bays * 8, d = 18 + step, h = 10;
    Canvas c = Lot(w, h + 40, d);
    c.Fill(0, 0, 0, w - 1, 0, d - 1, kConcrete);
    c.Walls(0, 0, w - 1, d - 1, 1, h, kBrick);
    Windows(c, 0, 0, w - 1, d - 1, {.y = 6, .height = 3, .width = 3, .gap = 2, .margin = 2, .sill = false},
            {.wall = kBrick, .trim = kWhite, .glass = kGlassLight});
    for (int x = 3; x + 4 < w; x += 8) c.Fill(x, 1, 0, x + 3, 4, 0, kSteel);
    c.Fill(0, h + 1, 0, w - 1, h + 1, d - 1, kConcreteDark);
    for (int b = 0; b < bays; ++b) {
        // One tooth: a steep glazed face toward -x, a long slope back.
        for (int k = 0; k < 6; ++k) {
            c.Fill(b * 8 + k, h + 2 + (5 - k), 0, b * 8 + k, h + 2 + (5 - k), d - 1, kSlate);
            if (k == 0) c.Fill(b * 8, h + 2, 0, b * 8, h + 7, d - 1, kGlassLight);
        }
        c.Fill(b * 8 + 6, h + 2, 0, b * 8 + 7, h + 2, d - 1, kSlate);
    }
    for (int k = 0; k < 2; ++k) {
        const float cx = static_cast<float>(w - 5 - k * 7), cz = static_cast<float>(d - 5);
        c.Cylinder(cx, cz, 2.5f, h + 2, h + 26 + step, kBrickDark, true);
        c.Cylinder(cx, cz, 2.6f, h + 20 + step, h + 21 + step, kWhite, true);
    }
    return c;
}

Canvas MakeSilo(int step, const Style& /*s*/, Random& /*rng*/) {
    const float r = 3.5f + static_cast<float>(step) * 0.5f;
    const int h = 14 + step * 2, side = static_cast<int>(2 * r) + 2;
    Canvas c = Lot(side, h + 10, side);
    const float cx = static_cast<float>(side) / 2, cz = static_cast<float>(side) / 2;
    c.Cylinder(cx, cz, r, 0, 0, kConcrete);
    c.Cylinder(cx, cz, r, 1, h, kChrome, true);
    for (int y = 4; y < h; y += 5) c.Cylinder(cx, cz, r, y, y, kSteel, true);
    for (int k = 0; k < static_cast<int>(r); ++k)
        c.Cylinder(cx, cz, r - static_cast<float>(k), h + 1 + k, h + 1 + k, kRoofRed, true);
    // A ladder up the front.
    const int lx = side / 2;
    for (int y = 1; y <= h; ++y) c.Set(lx, y, -1 + static_cast<int>(cz - r), kCharcoal);
    return c;
}

Canvas MakeStadium(int step, const Style& s, Random& rng) {
    // An oval bowl: tiers of seats rising outward in the team's colours around a striped pitch, four
    // floodlight towers, entrance arches in the outer wall.
    const int w = 50 + step * 2, d = 40 + step * 2, tiers = 7 + step / 2;
    Canvas c = Lot(w, tiers * 2 + 20, d);
    const float cx = static_cast<float>(w) / 2, cz = static_cast<float>(d) / 2;
    const float ax = cx - 1, az = cz - 1;  // outer half axes
    const float inner = 1.0f - static_cast<float>(tiers) * 1.6f / std::min(ax, az);
    const uint8_t seatA = s.accent, seatB = kWhite;
    for (int z = 0; z < d; ++z)
        for (int x = 0; x < w; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - cx) / ax,
                        dz = (static_cast<float>(z) + 0.5f - cz) / az;
            const float e = std::sqrt(dx * dx + dz * dz);
            if (e > 1.0f) continue;
            if (e < inner) {
                // The pitch, mown in stripes, with white lines.
                c.Set(x, 0, z, (x / 4) % 2 == 0 ? kGrass : kGrassDark);
                continue;
            }
            const float t = (e - inner) / (1.0f - inner);  // 0 at the pitch, 1 at the outer wall
            const int tier = std::min(tiers - 1, static_cast<int>(t * static_cast<float>(tiers)));
            const int top = 1 + tier * 2;
            if (e > 0.97f) {
                // The outer wall, with a canopy over the top tiers.
                c.Fill(x, 0, z, x, top + 3, z, kConcrete);
            } else {
                // Stands are solid concrete under rows of seats in the team's colours.
                c.Fill(x, 0, z, x, top - 1, z, kConcreteDark);
                c.Set(x, top, z, (tier % 2 == 0) ? seatA : seatB);
                if (t > 0.8f) c.Set(x, tiers * 2 + 4, z, kWhite);
            }
        }
    // Pitch lines.
    const int px0 = static_cast<int>(cx - ax * inner * 0.7f), px1 = static_cast<int>(cx + ax * inner * 0.7f);
    const int pz0 = static_cast<int>(cz - az * inner * 0.6f), pz1 = static_cast<int>(cz + az * inner * 0.6f);
    for (int x = px0; x <= px1; ++x) c.Set(x, 0, pz0, kWhite), c.Set(x, 0, pz1, kWhite);
    for (int z = pz0; z <= pz1; ++z)
        c.Set(px0, 0, z, kWhite), c.Set(px1, 0, z, kWhite), c.Set(w / 2, 0, z, kWhite);
    // Entrance arches at the front and back.
    for (int z : {0, d - 1})
        for (int x = w / 2 - 3; x <= w / 2 + 2; ++x)
            for (int zz = z - 2; zz <= z + 2; ++zz)
                for (int y = 0; y <= 2; ++y)
                    if (c.Get(x, y, zz) == kConcrete) c.Set(x, y, zz, y == 2 ? s.accent : kNone);
    // Floodlights.
    for (int qx : {-1, 1})
        for (int qz : {-1, 1}) {
            const int x = static_cast<int>(cx + static_cast<float>(qx) * ax * 0.72f);
            const int z = static_cast<int>(cz + static_cast<float>(qz) * az * 0.72f);
            const int top = tiers * 2 + 12 + rng.Range(0, 2);
            c.Fill(x, 0, z, x, top, z, kSteel);
            c.Fill(x - 1, top + 1, z - 1, x + 1, top + 2, z + 1, kLampGlow);
        }
    return c;
}

}  // namespace vb::citygen
