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
    int steps;
    Canvas (*make)(int, const Style&, Random&);
};

constexpr std::array<KindInfo, static_cast<size_t>(Kind::Count)> kKinds = {{
    {"kiosk", 4, MakeKiosk},          {"stall", 3, MakeStall},        {"cottage", 10, MakeCottage},
    {"house", 8, MakeHouse},          {"villa", 6, MakeVilla},        {"townhouse", 8, MakeTownhouse},
    {"shop", 10, MakeShop},           {"cafe", 8, MakeCafe},          {"hotel", 36, MakeHotel},
    {"apartment", 36, MakeApartment}, {"office", 36, MakeOffice},     {"skyscraper", 30, MakeSkyscraper},
    {"school", 8, MakeSchool},        {"park", 10, MakePark},         {"fire_station", 8, MakeFireStation},
    {"car_dealer", 8, MakeCarDealer}, {"factory", 12, MakeFactory},   {"silo", 8, MakeSilo},
    {"stadium", 8, MakeStadium},      {"town_hall", 8, MakeTownHall}, {"hospital", 10, MakeHospital},
}};

const KindInfo& Info(Kind kind) {
    return kKinds[static_cast<size_t>(kind)];
}

}  // namespace

Canvas Lot(int w, int h, int d) {
    Canvas c(w + 2 * kLotMargin, h, d + 2 * kLotMargin);
    c.SetOrigin(kLotMargin, kLotMargin);
    return c;
}

std::string_view KindName(Kind kind) {
    return Info(kind).name;
}

int KindSteps(Kind kind) {
    return Info(kind).steps;
}

Canvas MakeKind(Kind kind, int step, const Style& style, Random& rng) {
    const KindInfo& info = Info(kind);
    step = std::clamp(step, 0, info.steps - 1);
    return info.make(step, style, rng).Cropped();
}

std::optional<Fitted> FitKind(Kind kind, int targetBricks, int maxW, int maxD, const Style& style,
                              const Random& rng) {
    std::optional<Fitted> best;
    int bestError = 0;
    for (int step = 0; step < KindSteps(kind); ++step) {
        Random r = rng;  // every candidate draws the same details
        Canvas model = MakeKind(kind, step, style, r);
        if (model.SizeX() > maxW || model.SizeZ() > maxD) continue;
        const int error = std::abs(model.Count() - targetBricks);
        if (!best || error < bestError) {
            best = Fitted{step, std::move(model)};
            bestError = error;
        }
    }
    return best;
}

}  // namespace vb::citygen
