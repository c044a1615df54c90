#pragma once
// The builder's kit: walls with windows, doors, roofs, awnings, trees. Every model is drawn with its front
// at z = 0 (facing -z) and turned to face its street afterwards.
#include <cstdint>

#include "Canvas.h"
#include "Palette.h"
#include "random/Random.h"

namespace vb::citygen {

// The colours of one building.
struct Style {
    uint8_t wall = kCream;
    uint8_t trim = kWhite;
    uint8_t roof = kRoofRed;
    uint8_t glass = kGlass;
    uint8_t door = kDoor;
    uint8_t accent = kRed;
    uint8_t base = kStone;  // foundation course and steps
};

// A style drawn from the city's colour families: a wall colour, a roof that goes with it, an accent.
Style PickStyle(Random& rng);

// Which walls of a box get windows.
enum Faces : uint8_t { kFront = 1, kBack = 2, kLeft = 4, kRight = 8, kAllFaces = 15, kNoFront = 14 };

struct WindowRow {
    int y = 1;           // lowest glass layer
    int height = 2;      // glass layers
    int width = 2;       // glass cells per window
    int gap = 2;         // wall cells between windows
    int margin = 1;      // wall cells kept at each corner
    bool sill = false;   // a trim cell sticking out under each window
    bool frame = false;  // trim around the glass (needs room)
    uint8_t faces = kAllFaces;
};

// Punches rows of windows into the walls of the box [x0, x1] x [z0, z1]; the glass replaces wall cells.
void Windows(Canvas& c, int x0, int z0, int x1, int z1, const WindowRow& row, const Style& s);
// A door in the front wall (z = zFront), centred on cx, with a step in front of it.
void Door(Canvas& c, int cx, int zFront, int y0, int width, int height, const Style& s, bool step = true);

// A pitched roof over [x0, x1] x [z0, z1] starting at layer y: along x the ridge runs along x (slopes face
// front and back). Only the outer slopes are laid; the gable ends are closed in `gable`. Returns the
// highest layer used.
int GableRoof(Canvas& c, int x0, int z0, int x1, int z1, int y, bool ridgeAlongX, uint8_t roof, uint8_t gable,
              int overhang = 1);
// A roof that slopes on all four sides.
int HipRoof(Canvas& c, int x0, int z0, int x1, int z1, int y, uint8_t roof, int overhang = 1);
// A flat roof slab with a parapet ring of `parapet` layers.
int FlatRoof(Canvas& c, int x0, int z0, int x1, int z1, int y, uint8_t roof, uint8_t edge, int parapet = 1);

// A striped awning over the front: from z = zFront - 1 out to zFront - depth, dropping one layer per step.
void Awning(Canvas& c, int x0, int x1, int zFront, int y, int depth, uint8_t a, uint8_t b);
// A trunk with a round crown.
void Tree(Canvas& c, int x, int z, int y0, int trunk, float crown, uint8_t leaf);
// A little pointed fir.
void Fir(Canvas& c, int x, int z, int y0, int height, uint8_t leaf);
// Storeys of walls with a floor slab under each: from y0, `floors` storeys of `storey` layers each.
// Returns the first layer above the top storey.
int Storeys(Canvas& c, int x0, int z0, int x1, int z1, int y0, int floors, int storey, uint8_t wall,
            uint8_t slab, bool slabs = true);
// A horizontal trim band around the box at layer y (sticks out one cell when `proud`).
void Band(Canvas& c, int x0, int z0, int x1, int z1, int y, uint8_t colour, bool proud = false);

}  // namespace vb::citygen
