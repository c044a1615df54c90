#pragma once
// The kinds of building the city is made of. Each kind draws itself from a size step (0 the smallest; the
// brick count grows with the step) and a style, front facing -z, and says how many steps it has.
#include <cstdint>
#include <optional>
#include <string_view>

#include "Canvas.h"
#include "Kit.h"
#include "random/Random.h"

namespace vb::citygen {

enum class Kind : uint8_t {
    Kiosk,
    Stall,
    Cottage,
    House,
    Villa,
    Townhouse,
    Shop,
    Cafe,
    Hotel,
    Apartment,
    Office,
    Skyscraper,
    School,
    Park,
    FireStation,
    CarDealer,
    Factory,
    Silo,
    Stadium,
    TownHall,
    Hospital,
    Count
};

std::string_view KindName(Kind kind);
// The kind as the player reads it: "Town hall".
std::string_view KindTitle(Kind kind);
int KindSteps(Kind kind);
// Draws the kind at `step` (clamped to its range). The canvas comes back cropped to what was drawn.
Canvas MakeKind(Kind kind, int step, const Style& style, Random& rng);

// The step whose model comes closest to `targetBricks` while its footprint (x by z cells, before any turn)
// fits inside maxW x maxD; nothing when not even the smallest step fits.
struct Fitted {
    int step = 0;
    Canvas model{1, 1, 1};
};
std::optional<Fitted> FitKind(Kind kind, int targetBricks, int maxW, int maxD, const Style& style,
                              const Random& rng);

// Each kind's drawing, by family (KindsHomes.cpp, KindsTown.cpp, KindsLarge.cpp).
Canvas MakeKiosk(int step, const Style& s, Random& rng);
Canvas MakeStall(int step, const Style& s, Random& rng);
Canvas MakeCottage(int step, const Style& s, Random& rng);
Canvas MakeHouse(int step, const Style& s, Random& rng);
Canvas MakeVilla(int step, const Style& s, Random& rng);
Canvas MakeTownhouse(int step, const Style& s, Random& rng);
Canvas MakeShop(int step, const Style& s, Random& rng);
Canvas MakeCafe(int step, const Style& s, Random& rng);
Canvas MakeHotel(int step, const Style& s, Random& rng);
Canvas MakeApartment(int step, const Style& s, Random& rng);
Canvas MakeOffice(int step, const Style& s, Random& rng);
Canvas MakeSkyscraper(int step, const Style& s, Random& rng);
Canvas MakeSchool(int step, const Style& s, Random& rng);
Canvas MakePark(int step, const Style& s, Random& rng);
Canvas MakeFireStation(int step, const Style& s, Random& rng);
Canvas MakeCarDealer(int step, const Style& s, Random& rng);
Canvas MakeFactory(int step, const Style& s, Random& rng);
Canvas MakeSilo(int step, const Style& s, Random& rng);
Canvas MakeStadium(int step, const Style& s, Random& rng);
Canvas MakeTownHall(int step, const Style& s, Random& rng);
Canvas MakeHospital(int step, const Style& s, Random& rng);

// A blank canvas for a footprint of w x d cells and h layers, with room around it for what sticks out.
Canvas Lot(int w, int h, int d);

}  // namespace vb::citygen
