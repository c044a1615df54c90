// Small buildings: the kiosk, market stalls and the homes (cottage, house, villa, townhouse).
#include "Kinds.h"

namespace vb::citygen {

Canvas MakeKiosk(int step, const Style& s, Random& /*rng*/) {
    const int w = 5 + step, d = 4 + step / 2, h = 3;
    Canvas c = Lot(w, h + 4, d);
    c.Walls(0, 0, w - 1, d - 1, 0, h - 1, s.wall);
    // The serving hatch with its counter.
    c.Clear(1, 1, 0, w - 2, 1, 0);
    c.Fill(1, 0, 0, w - 2, 0, 0, s.trim);
    // A striped canopy and a sign board on top.
    for (int z = -1; z <= d; ++z)
        for (int x = -1; x <= w; ++x) c.Set(x, h, z, (x + 1) % 2 == 0 ? s.accent : kWhite);
    c.Fill(1, h + 1, 0, w - 2, h + 1, 0, kYellow);
    return c;
}

Canvas MakeStall(int step, const Style& s, Random& rng) {
    const int w = 5 + step, d = 4;
    Canvas c = Lot(w, 8, d);
    // Four posts and a counter full of produce.
    for (int x : {0, w - 1})
        for (int z : {0, d - 1}) c.Fill(x, 0, z, x, 3, z, kWood);
    c.Fill(0, 0, 0, w - 1, 1, 1, kWood);
    constexpr uint8_t kProduce[] = {kRed, kOrange, kYellow, kGreen, kFlowerPink};
    for (int x = 1; x < w - 1; ++x) c.Set(x, 2, 1, kProduce[rng.Range(0, 5)]);
    // A pitched striped tent roof.
    for (int k = 0; k < 2; ++k)
        for (int x = -1; x <= w; ++x) {
            const uint8_t col = ((x + 1) / 2) % 2 == 0 ? s.accent : kWhite;
            c.Set(x, 4 + k, -1 + k, col);
            c.Set(x, 4 + k, d - k, col);
            if (k == 1)
                for (int z = 1; z < d - 1; ++z) c.Set(x, 5, z, col);
        }
    return c;
}

Canvas MakeCottage(int step, const Style& s, Random& rng) {
    const int w = 6 + step, d = 5 + (step * 3) / 4, h = step < 3 ? 4 : 5;
    Canvas c = Lot(w, h + d / 2 + 8, d);
    if (step >= 3) c.Fill(0, 0, 0, w - 1, 0, d - 1, s.base);
    c.Walls(0, 0, w - 1, d - 1, 0, h - 1, s.wall);
    const int y0 = step >= 3 ? 1 : 0;
    Door(c, w / 2, 0, y0, step >= 4 ? 2 : 1, 3, s, false);
    Windows(c, 0, 0, w - 1, d - 1,
            {.y = y0 + 1,
             .height = step >= 4 ? 2 : 1,
             .width = step >= 6 ? 2 : 1,
             .gap = w / 2 + 1,
             .margin = 1,
             .sill = step >= 2,
             .faces = kNoFront},
            s);
    // Front windows either side of the door.
    if (w >= 7) {
        const int off = w / 4 + (step >= 6 ? 0 : 0);
        for (int x : {w / 2 - off - 1, w - 1 - (w / 2 - off - 1)}) {
            if (x <= 0 || x >= w - 1 || std::abs(x - w / 2) <= 1) continue;
            c.Fill(x, y0 + 1, 0, x, y0 + (step >= 4 ? 2 : 1), 0, s.glass);
            if (step >= 2) c.SetIfEmpty(x, y0, -1, kFlowerRed);
        }
    }
    const int top = GableRoof(c, 0, 0, w - 1, d - 1, h, true, s.roof, s.wall);
    // A chimney.
    const int cx = w - 2 - rng.Range(0, 2);
    c.Fill(cx, h, d / 2 + 1, cx, top + 1, d / 2 + 1, kBrickDark);
    return c;
}

Canvas MakeHouse(int step, const Style& s, Random& rng) {
    // Two storeys under a hip roof, a porch on the front.
    const int w = 10 + step, d = 8 + step / 2, storey = 5;
    Canvas c = Lot(w, 2 * storey + w / 2 + 6, d);
    c.Fill(0, 0, 0, w - 1, 0, d - 1, s.base);
    Storeys(c, 0, 0, w - 1, d - 1, 0, 2, storey, s.wall, s.base, false);
    c.Fill(0, storey, 0, w - 1, storey, d - 1, s.wall);
    Band(c, 0, 0, w - 1, d - 1, storey, s.trim);
    for (int f = 0; f < 2; ++f)
        Windows(c, 0, 0, w - 1, d - 1,
                {.y = f * storey + 2, .height = 2, .width = 2, .gap = 2, .margin = 1, .faces = kAllFaces}, s);
    Door(c, w / 2, 0, 1, 2, 3, s);
    // Porch roof on two posts.
    c.Fill(w / 2 - 2, 4, -3, w / 2 + 2, 4, -1, s.roof);
    c.Fill(w / 2 - 2, 0, -3, w / 2 - 2, 3, -3, s.trim);
    c.Fill(w / 2 + 2, 0, -3, w / 2 + 2, 3, -3, s.trim);
    HipRoof(c, 0, 0, w - 1, d - 1, 2 * storey, s.roof);
    c.Fill(2 + rng.Range(0, 2), 2 * storey, d - 3, 2 + rng.Range(0, 2), 2 * storey + 4, d - 3, kBrickDark);
    return c;
}

Canvas MakeVilla(int step, const Style& s, Random& rng) {
    // A wide two-storey home with a wing, a garden hedge and a round tree.
    const int w = 16 + step * 2, d = 11 + step, storey = 5;
    Canvas c = Lot(w, 2 * storey + d + 8, d + 6);
    c.Fill(0, 0, 0, w - 1, 0, d - 1, s.base);
    const int wing = w / 3;
    Storeys(c, 0, 0, w - 1, d - 1, 0, 2, storey, s.wall, s.base, false);
    Band(c, 0, 0, w - 1, d - 1, storey, s.trim, true);
    for (int f = 0; f < 2; ++f)
        Windows(c, 0, 0, w - 1, d - 1,
                {.y = f * storey + 2, .height = 2, .width = 2, .gap = 2, .margin = 2, .frame = true}, s);
    Door(c, w / 2, 0, 1, 2, 3, s);
    // Columns and a balcony over the door.
    for (int x : {w / 2 - 3, w / 2 + 2}) c.Fill(x, 1, -3, x, storey, -3, kWhite);
    c.Fill(w / 2 - 3, storey, -3, w / 2 + 2, storey, -1, kWhite);
    c.Walls(w / 2 - 3, -3, w / 2 + 2, -1, storey + 1, storey + 1, kWhite);
    c.Clear(w / 2 - 2, storey + 1, -1, w / 2 + 1, storey + 1, -1);
    GableRoof(c, 0, 0, wing - 1, d - 1, 2 * storey, false, s.roof, s.wall);
    HipRoof(c, wing, 0, w - 1, d - 1, 2 * storey, s.roof);
    // Garden: hedges behind, a tree in the corner.
    c.Fill(0, 0, d + 1, w - 1, 1, d + 1, kLeafDark);
    Tree(c, w - 2, d + 3, 0, 3, 2.5f + static_cast<float>(rng.Range(0, 2)), kLeaf);
    return c;
}

Canvas MakeTownhouse(int step, const Style& s, Random& rng) {
    // A narrow, tall home: a bay window, a stoop, a stepped gable facing the street.
    const int w = 8 + step / 3, d = 9 + step / 2, floors = 2 + step / 3, storey = 5;
    Canvas c = Lot(w, floors * storey + w / 2 + 6, d);
    Storeys(c, 0, 0, w - 1, d - 1, 0, floors, storey, s.wall, s.base, step >= 3);
    for (int f = 0; f < floors; ++f) {
        Windows(c, 0, 0, w - 1, d - 1,
                {.y = f * storey + 2,
                 .height = 2,
                 .width = 2,
                 .gap = 1,
                 .margin = 1,
                 .frame = step >= 5,
                 .faces = f == 0 ? uint8_t(kNoFront) : uint8_t(kAllFaces)},
                s);
        Band(c, 0, 0, w - 1, d - 1, f * storey, s.trim);
    }
    Door(c, 2, 0, 1, 2, 3, s);
    c.Fill(1, 0, -2, 3, 0, -1, s.base);
    // The bay window on the ground floor.
    c.Fill(w - 5, 1, -1, w - 2, 3, -1, s.glass);
    c.Fill(w - 5, 4, -1, w - 2, 4, -1, s.trim);
    const int top = GableRoof(c, 0, 0, w - 1, d - 1, floors * storey, false, s.roof, s.wall, 0);
    (void)top;
    if (rng.Range(0, 2) == 0)
        c.Fill(w / 2, floors * storey, d - 2, w / 2, floors * storey + 3, d - 2, kBrickDark);
    return c;
}

}  // namespace vb::citygen
