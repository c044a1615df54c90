/*
 * Keeps a table with the name, title, step count and drawing function of each kind of building,
 * and draws kinds through it. MakeKind() draws one step and crops it; FitKind() draws all the
 * steps of a kind and keeps the one nearest to a brick count that fits the ground. The drawing
 * functions start from Lot(), whose margin lets them draw outside the footprint.
 */
#include "Kinds.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace vb::citygen {
namespace {

// Room left around a footprint for sills, awnings, steps and overhangs.
constexpr int kLotMargin = 6;  // cells

struct KindInfo {
    std::string_view name;
    std::string_view title;  // what the player reads
    int steps;
    Canvas (*make)(int, const Style&, Random&);
};

// Looked up by the enum's value, so the rows must stand in the order of Kind. A missing row at the
// end would still compile and leave a null drawing function.
constexpr std::array<KindInfo, static_cast<size_t>(Kind::Count)> kKinds = {{
    {"kiosk", "Kiosk", 4, MakeKiosk},
    {"stall", "Market stall", 3, MakeStall},
    {"cottage", "Cottage", 10, MakeCottage},
    {"house", "House", 8, MakeHouse},
    {"villa", "Villa", 6, MakeVilla},
    {"townhouse", "Townhouse", 8, MakeTownhouse},
    {"shop", "Shop", 10, MakeShop},
    {"cafe", "Cafe", 8, MakeCafe},
    {"hotel", "Hotel", 36, MakeHotel},
    {"apartment", "Apartments", 36, MakeApartment},
    {"office", "Office", 36, MakeOffice},
    {"skyscraper", "Skyscraper", 30, MakeSkyscraper},
    {"school", "School", 8, MakeSchool},
    {"park", "Park", 10, MakePark},
    {"fire_station", "Fire station", 8, MakeFireStation},
    {"car_dealer", "Car dealer", 8, MakeCarDealer},
    {"factory", "Factory", 12, MakeFactory},
    {"silo", "Silo", 8, MakeSilo},
    {"stadium", "Stadium", 8, MakeStadium},
    {"town_hall", "Town hall", 8, MakeTownHall},
    {"hospital", "Hospital", 10, MakeHospital},
}};

// The index is not checked: Kind::Count is not a valid argument.
const KindInfo& Info(Kind kind) {
    return kKinds[static_cast<size_t>(kind)];
}

}  // namespace

Canvas Lot(int w, int h, int d) {
    Canvas c(w + 2 * kLotMargin, h, d + 2 * kLotMargin);
    // Moves cell (0, 0) inside the margin, so drawing code may use coordinates down to -6. A 5 x 4
    // footprint gets a 17 x 16 canvas; the height gets no margin, so callers add their own.
    c.SetOrigin(kLotMargin, kLotMargin);
    return c;
}

std::string_view KindName(Kind kind) {
    return Info(kind).name;
}

std::string_view KindTitle(Kind kind) {
    return Info(kind).title;
}

int KindSteps(Kind kind) {
    return Info(kind).steps;
}

Canvas MakeKind(Kind kind, int step, const Style& style, Random& rng) {
    const KindInfo& info = Info(kind);
    step = std::clamp(step, 0, info.steps - 1);
    // Cropping removes the unused margin, so the sizes FitKind() compares are those of the drawn
    // model, overhangs included.
    return info.make(step, style, rng).Cropped();
}

std::optional<Fitted> FitKind(Kind kind, int targetBricks, int maxW, int maxD, const Style& style,
                              const Random& rng) {
    std::optional<Fitted> best;
    int bestError = 0;
    for (int step = 0; step < KindSteps(kind); ++step) {
        // Copying also leaves the caller's generator where it was.
        Random r = rng;  // every candidate draws the same details
        Canvas model = MakeKind(kind, step, style, r);
        if (model.SizeX() > maxW || model.SizeZ() > maxD) continue;
        const int error = std::abs(model.Count() - targetBricks);
        // On a tie the smaller step stays: for a target of 100, a model of 90 bricks is not
        // replaced by a later one of 110.
        if (!best || error < bestError) {
            best = Fitted{step, std::move(model)};
            bestError = error;
        }
    }
    return best;
}

}  // namespace vb::citygen
