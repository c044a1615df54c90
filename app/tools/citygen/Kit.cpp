/*
 * Builds houses and trees cell by cell on a caller's Canvas, from parts that take inclusive corner
 * coordinates. PickStyle draws one set of colours, which the callers hand on to the parts. Walls
 * go up first: Storeys returns the level where a roof can start, and the roof functions return the
 * height they reached, so pieces stack without the caller redoing the sums. Windows and Door then
 * recolour cells of walls that already stand, so they come after them. Nothing is kept between
 * calls except in the Canvas and the Random.
 */
#include "Kit.h"

#include <algorithm>
#include <array>

namespace vb::citygen {
namespace {

// Roofs that suit each wall colour family (same order as kWallColours).
constexpr std::array<std::array<uint8_t, 2>, 12> kRoofFor = {{
    {kRoofRed, kSlate},          // cream
    {kSlate, kRoofTeal},         // warm white
    {kSlate, kRoofBrown},        // brick
    {kRoofBrown, kSlate},        // terracotta
    {kRoofRedDark, kSlate},      // peach
    {kRoofRed, kRoofTeal},       // butter
    {kRoofRedDark, kSlate},      // mint
    {kRoofRed, kSlate},          // sky
    {kSlateLight, kRoofRed},     // lavender
    {kSlate, kRoofGreen},        // rose
    {kRoofRedDark, kRoofBrown},  // sage
    {kRoofTeal, kRoofRed},       // sand
}};

// Window positions along one wall of `length` cells: the start of each window.
std::vector<int> WindowStarts(int length, int width, int gap, int margin) {
    // Fits as many windows as the room allows and centres the row; an odd spare cell ends up at
    // the far end. Length 14, width 2, gap 2, margin 1: room is 12, n = 14 / 4 = 3, used = 10, so
    // the starts are 2, 6 and 10. A wall too short for one window gets none.
    std::vector<int> out;
    const int room = length - 2 * margin;
    if (room < width) return out;
    const int n = std::max(1, (room + gap) / (width + gap));
    const int used = n * width + (n - 1) * gap;
    int at = margin + (room - used) / 2;
    for (int i = 0; i < n; ++i, at += width + gap) out.push_back(at);
    return out;
}

}  // namespace

// The order of the draws (wall, roof, accent, door) decides what a given random sequence produces,
// so moving or adding one changes every later pick. The wall's index also selects its roof pair,
// so a new wall colour needs its own row in kRoofFor.
Style PickStyle(Random& rng) {
    Style s;
    const int w = rng.Range(0, static_cast<int>(kWallColours.size()));
    s.wall = kWallColours[static_cast<size_t>(w)];
    s.roof = kRoofFor[static_cast<size_t>(w)][static_cast<size_t>(rng.Range(0, 2))];
    s.accent = kAccentColours[static_cast<size_t>(rng.Range(0, static_cast<int>(kAccentColours.size())))];
    s.trim = (s.wall == kWarmWhite || s.wall == kCream) ? kWoodDark : kWhite;
    s.door = rng.Range(0, 2) == 0 ? kDoor : s.accent;
    s.glass = kGlassDark;
    s.base = kStone;
    return s;
}

void Windows(Canvas& c, int x0, int z0, int x1, int z1, const WindowRow& row, const Style& s) {
    const int y0 = row.y, y1 = row.y + row.height - 1;
    // Handles one wall: `along0` is where it starts, `fixed` its coordinate on the other axis, and
    // `out` the direction that leads away from the building, used to place sills one cell outside.
    auto punch = [&](int along0, int length, bool alongX, int fixed, int out) {
        for (int start : WindowStarts(length, row.width, row.gap, row.margin)) {
            for (int k = 0; k < row.width; ++k) {
                const int a = along0 + start + k;
                for (int y = y0; y <= y1; ++y) {
                    // The sky shows in the top of a pane; below it the glass reads dark against the wall.
                    const uint8_t pane = (y == y1 && y1 > y0) ? kGlassLight : s.glass;
                    if (alongX)
                        c.Paint(a, y, fixed, pane);
                    else
                        c.Paint(fixed, y, a, pane);
                }
                if (row.sill) {
                    if (alongX)
                        c.SetIfEmpty(a, y0 - 1, fixed + out, s.trim);
                    else
                        c.SetIfEmpty(fixed + out, y0 - 1, a, s.trim);
                }
            }
            // The frame takes one cell on each side and one row above. With a gap of 1,
            // neighbouring windows share the column between them; with no margin a frame can reach
            // past the wall's end.
            if (row.frame) {
                for (int y = y0; y <= y1; ++y) {
                    const int l = along0 + start - 1, r = along0 + start + row.width;
                    if (alongX)
                        c.Paint(l, y, fixed, s.trim), c.Paint(r, y, fixed, s.trim);
                    else
                        c.Paint(fixed, y, l, s.trim), c.Paint(fixed, y, r, s.trim);
                }
                for (int k = -1; k <= row.width; ++k) {
                    const int a = along0 + start + k;
                    if (alongX)
                        c.Paint(a, y1 + 1, fixed, s.trim);
                    else
                        c.Paint(fixed, y1 + 1, a, s.trim);
                }
            }
        }
    };
    const int w = x1 - x0 + 1, d = z1 - z0 + 1;
    if (row.faces & kFront) punch(x0, w, true, z0, -1);
    if (row.faces & kBack) punch(x0, w, true, z1, +1);
    if (row.faces & kLeft) punch(z0, d, false, x0, -1);
    if (row.faces & kRight) punch(z0, d, false, x1, +1);
}

void Door(Canvas& c, int cx, int zFront, int y0, int width, int height, const Style& s, bool step) {
    // An even width cannot centre on cx and leans to the lower side: width 2 covers cx - 1 and cx.
    const int xa = cx - width / 2, xb = xa + width - 1;
    c.Fill(xa, y0, zFront, xb, y0 + height - 1, zFront, s.door);
    // A lintel in trim above the door.
    c.Fill(xa - 1, y0 + height, zFront, xb + 1, y0 + height, zFront, s.trim);
    // The step lies one level below the door, so a door at level 0 gets none.
    if (step && y0 > 0) c.Fill(xa - 1, y0 - 1, zFront - 1, xb + 1, y0 - 1, zFront - 1, s.base);
}

int GableRoof(Canvas& c, int x0, int z0, int x1, int z1, int y, bool ridgeAlongX, uint8_t roof, uint8_t gable,
              int overhang) {
    // Work in (along, across): the slopes climb across the ridge.
    const int a0 = (ridgeAlongX ? x0 : z0) - overhang, a1 = (ridgeAlongX ? x1 : z1) + overhang;
    const int lo0 = ridgeAlongX ? z0 : x0, hi0 = ridgeAlongX ? z1 : x1;
    auto set = [&](int along, int yy, int across, uint8_t col) {
        if (ridgeAlongX)
            c.Set(along, yy, across, col);
        else
            c.Set(across, yy, along, col);
    };
    int top = y;
    for (int k = 0;; ++k) {
        // Each layer moves both slopes in by one cell until they cross. A wall span of 0 to 9 with
        // overhang 1 starts at -1 and 10, meets at 4 and 5 when k = 5, and returns y + 5.
        const int lo = lo0 - overhang + k, hi = hi0 + overhang - k;
        if (lo > hi) break;
        const int yy = y + k;
        top = yy;
        for (int a = a0; a <= a1; ++a) {
            set(a, yy, lo, roof);
            set(a, yy, hi, roof);
            if (hi - lo <= 1)
                for (int m = lo; m <= hi; ++m) set(a, yy, m, roof);
        }
        // Close the gable ends under the roof.
        for (int m = std::max(lo + 1, lo0); m <= std::min(hi - 1, hi0); ++m) {
            set(ridgeAlongX ? x0 : z0, yy, m, gable);
            set(ridgeAlongX ? x1 : z1, yy, m, gable);
        }
    }
    return top;
}

int HipRoof(Canvas& c, int x0, int z0, int x1, int z1, int y, uint8_t roof, int overhang) {
    int top = y;
    for (int k = 0;; ++k) {
        const int xa = x0 - overhang + k, xb = x1 + overhang - k;
        const int za = z0 - overhang + k, zb = z1 + overhang - k;
        // The shorter side ends the climb, so an oblong plan finishes in a ridge and a square one
        // in a small cap. A 6 by 6 plan without overhang gives layers of 6, 4 and 2 cells, and
        // returns y + 2.
        if (xa > xb || za > zb) break;
        top = y + k;
        if (xb - xa <= 1 || zb - za <= 1)
            c.Fill(xa, top, za, xb, top, zb, roof);
        else
            c.Walls(xa, za, xb, zb, top, top, roof);
    }
    return top;
}

int FlatRoof(Canvas& c, int x0, int z0, int x1, int z1, int y, uint8_t roof, uint8_t edge, int parapet) {
    c.Fill(x0, y, z0, x1, y, z1, roof);
    if (parapet > 0) c.Walls(x0, z0, x1, z1, y + 1, y + parapet, edge);
    // With a parapet of 1 this is the first level above the slab, where rooftop objects can stand;
    // with 0 it is the slab itself.
    return y + parapet;
}

void Awning(Canvas& c, int x0, int x1, int zFront, int y, int depth, uint8_t a, uint8_t b) {
    // The cloth drops one cell for every two it reaches out: depth 3 gives y, y, y - 1. Stripes
    // are two cells wide, counted from x0.
    for (int k = 1; k <= depth; ++k)
        for (int x = x0; x <= x1; ++x) c.Set(x, y - (k - 1) / 2, zFront - k, ((x - x0) / 2) % 2 == 0 ? a : b);
}

void Tree(Canvas& c, int x, int z, int y0, int trunk, float crown, uint8_t leaf) {
    c.Fill(x, y0, z, x, y0 + trunk - 1, z, kTrunk);
    // The centre sits 0.6 of the radius above the trunk, so the crown hangs down over its top. The
    // lighter sphere is raised by 0.45 and has 0.55 of the radius, so both end at the same height.
    const float cy = static_cast<float>(y0 + trunk) + crown * 0.6f;
    c.Sphere(static_cast<float>(x) + 0.5f, cy, static_cast<float>(z) + 0.5f, crown, leaf);
    // A few lighter leaves on top catch the sun.
    c.Sphere(static_cast<float>(x) + 0.5f, cy + crown * 0.45f, static_cast<float>(z) + 0.5f, crown * 0.55f,
             leaf == kLeafDark ? kLeaf : kLeafLight);
}

void Fir(Canvas& c, int x, int z, int y0, int height, uint8_t leaf) {
    c.Set(x, y0, z, kTrunk);
    for (int k = 1; k < height; ++k) {
        // Square layers shrink by one cell every two levels: height 7 gives radii 3, 2, 2, 1, 1,
        // 0, ending in a single-cell tip.
        const int r = std::max(0, (height - k) / 2);
        c.Fill(x - r, y0 + k, z - r, x + r, y0 + k, z + r, leaf);
    }
}

int Storeys(Canvas& c, int x0, int z0, int x1, int z1, int y0, int floors, int storey, uint8_t wall,
            uint8_t slab, bool slabs) {
    int y = y0;
    for (int f = 0; f < floors; ++f) {
        // Without slabs a ring of wall fills the floor level, so the outside has no gap and the
        // interior stays untouched.
        if (slabs)
            c.Fill(x0, y, z0, x1, y, z1, slab);
        else
            c.Walls(x0, z0, x1, z1, y, y, wall);
        c.Walls(x0, z0, x1, z1, y + 1, y + storey - 1, wall);
        y += storey;
    }
    // One level above the last wall row, still open: 3 floors of 5 from 0 return 15, where the
    // roof slab goes.
    return y;
}

void Band(Canvas& c, int x0, int z0, int x1, int z1, int y, uint8_t colour, bool proud) {
    // A proud band runs one cell outside the walls; otherwise it takes the place of the wall's own
    // cells at that level.
    const int p = proud ? 1 : 0;
    c.Walls(x0 - p, z0 - p, x1 + p, z1 + p, y, y, colour);
}

}  // namespace vb::citygen
