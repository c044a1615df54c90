/*
 * Builds the city plan from two hand-written tables, one of streets with their roads and one of
 * buildings in build order. MakeCityPlan lays out the crossroads, derives roads and neighbour
 * lists from the street table, then gives each building its name, title, brick targets and the
 * street that opens before it. Tables refer to each other by index, so the order of rows and of
 * crossroads carries meaning. Table problems it detects are appended to the error list and
 * planning goes on. FrameOf later turns a lot into world positions, using the crossroads of the
 * finished plan.
 */
#include "CityPlan.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vb::citygen {
namespace {

// The grid takes indices 0 to 19, so the depot is 20 and the parking places 21 and 22.
// MakeCityPlan has to push the crossroads in exactly this order.
constexpr int kColumns = 5, kRows = 4;
// Crossroads off the grid: the depot yard where the truck starts, and two parking places.
constexpr int kDepot = kColumns * kRows, kParking1 = kDepot + 1, kParking2 = kDepot + 2;
constexpr float kStubLength = 14.0f;  // units from a grid crossroad to the depot or a parking place

// Row by row, matching the loops in MakeCityPlan: column 2 of row 1 is 7.
int G(int c, int r) {
    return r * kColumns + c;
}

struct Seg {
    int a, b;
};
// Runs towards +x, so side +1 of a lot on it is the +z side. Column c must be at most 3, or the
// end wraps into the next row.
Seg H(int c, int r) {
    return {G(c, r), G(c + 1, r)};
}
// Runs towards +z, so side +1 of a lot on it is the -x side. Row r must be at most 2, or the end
// falls among the depot and parking indices or beyond.
Seg V(int c, int r) {
    return {G(c, r), G(c, r + 1)};
}

// The streets in opening order, each with its roads. Street 0 opens after the first building (which
// stands at the depot yard), and so on.
struct StreetRow {
    const char* name;
    std::vector<Seg> roads;
};
// A row's position is the street number that the building table uses, so inserting or moving a row
// renumbers the streets after it. The order also decides which street a shared crossroad belongs
// to.
std::vector<StreetRow> Streets() {
    return {
        {"depot_road", {{kDepot, G(1, 0)}, H(1, 0)}},
        {"baker_street", {V(2, 0)}},
        {"elm_row", {H(1, 1), V(1, 0)}},
        {"harbour_lane", {H(2, 0), {G(3, 0), kParking1}}},
        {"mill_street", {V(3, 0), H(2, 1)}},
        {"school_lane", {H(0, 0), V(0, 0), H(0, 1)}},
        {"market_street", {V(1, 1), V(2, 1), H(1, 2)}},
        {"river_road", {H(3, 0), V(4, 0), H(3, 1)}},
        {"west_avenue", {V(0, 1), H(0, 2)}},
        {"east_avenue", {V(3, 1), H(2, 2), V(4, 1), H(3, 2), {G(4, 2), kParking2}}},
        {"hill_street", {V(0, 2), H(0, 3), V(1, 2)}},
        {"tower_row", {V(2, 2), H(1, 3), H(2, 3)}},
        {"stadium_way", {V(3, 2), V(4, 2), H(3, 3)}},
    };
}

// The order of the segment's ends matters: `side` and `from` are both measured from its first end.
// Distances are in cells, and a road between grid crossroads has 64: widths of 28 at 2 and at 34
// cover cells 2 to 29 and 34 to 61, so two lots fit on one side.
LotPlan On(Seg s, int side, int from, int width, int depth) {
    return {s.a, s.b, side, from, width, depth};
}

// Leaves name, title and targets empty; MakeCityPlan fills them in, here and for the other shapes.
BuildingPlan Plain(Kind k, LotPlan lot) {
    BuildingPlan b;
    b.kinds = {k};
    b.lot = lot;
    return b;
}
BuildingPlan HubOf(std::vector<Kind> members, LotPlan lot) {
    BuildingPlan b;
    b.shape = Shape::Hub;
    b.kinds = std::move(members);
    b.lot = lot;
    return b;
}
// The first variant is the one built, so `levels` holds one entry fewer than `variants`: three
// variants go with two levels.
BuildingPlan Upgradable(std::vector<Kind> variants, std::vector<int> levels, LotPlan lot) {
    BuildingPlan b;
    b.shape = Shape::Upgradable;
    b.kinds = std::move(variants);
    b.requiredLevels = std::move(levels);
    b.lot = lot;
    return b;
}
// Takes and returns the plan by value, so it can wrap the other helpers inside one table row.
BuildingPlan With(BuildingPlan b, Walk w) {
    b.walkers = w;
    return b;
}

BuildingPlan Titled(BuildingPlan b, std::string title) {
    b.title = std::move(title);
    return b;
}

// The buildings in build order with the street each one opens with (its index is the street that must be
// open while it is built; -1 for the first building, at the always-open depot yard).
struct BuildingRow {
    int street;
    BuildingPlan plan;
};
// Position in this list sets a building's number in its name and its brick target, so moving a row
// changes both for the rows it passes. The first row of each new street must come in street order
// without a gap; later rows may go back to a street that is already open.
std::vector<BuildingRow> Buildings() {
    using K = Kind;
    std::vector<BuildingRow> rows;
    auto add = [&](int street, BuildingPlan b) { rows.push_back({street, std::move(b)}); };

    // South-east of the depot: beside the truck's bed as the camera (looking north-east) sees it, and a step
    // from the truck's body, which rides on that side, so the first deliveries are quick.
    BuildingPlan kiosk = Plain(K::Kiosk, On({kDepot, G(1, 0)}, -1, -16, 12, 12));
    // The lot starts before the road does: its middle is at 4 + (-16 + 6) * 0.5 = -1 units, just
    // behind the depot. FrameOf does not read this flag and still returns a stop at -1, so users
    // of the plan have to honour it.
    kiosk.truckAtCrossroad = true;
    add(-1, kiosk);
    add(0, Titled(HubOf({K::Stall, K::Stall}, On(H(1, 0), -1, 2, 26, 14)), "Market"));
    add(0, Plain(K::Cottage, On(H(1, 0), -1, 34, 24, 22)));
    add(0, Plain(K::Cottage, On(H(1, 0), 1, 2, 28, 28)));
    add(1, Plain(K::Cottage, On(V(2, 0), 1, 2, 28, 28)));
    add(1, Plain(K::Shop, On(V(2, 0), -1, 2, 28, 28)));
    add(1, With(Upgradable({K::Cafe, K::Cafe, K::Hotel}, {6, 12}, On(V(2, 0), 1, 34, 28, 28)), Walk::Idle));
    add(2, Plain(K::Townhouse, On(V(1, 0), -1, 34, 28, 28)));
    add(2, Upgradable({K::Cottage, K::House, K::Villa}, {9, 16}, On(H(1, 1), 1, 2, 28, 28)));
    BuildingPlan twins = HubOf({K::Townhouse, K::Townhouse}, On(H(1, 1), 1, 34, 28, 28));
    // A zoom above 0 also makes the building a landmark: MakeCityPlan gives it a party.
    twins.cameraZoom = 70;
    add(2, Titled(twins, "Twin townhouses"));
    add(3, Upgradable({K::Shop, K::Shop, K::Office}, {13, 22}, On(H(2, 0), 1, 34, 28, 28)));
    add(3, Plain(K::House, On(H(2, 0), -1, 2, 28, 28)));
    BuildingPlan dealer1 = Plain(K::CarDealer, On(H(2, 0), -1, 34, 30, 30));
    // Also brings a party, even without a camera zoom.
    dealer1.carDealer = true;
    add(3, dealer1);
    add(4, With(Plain(K::Cafe, On(V(3, 0), -1, 2, 28, 28)), Walk::Idle));
    add(4, Plain(K::FireStation, On(H(2, 1), 1, 2, 30, 30)));
    add(4, Upgradable({K::Apartment, K::Apartment, K::Apartment}, {17, 26}, On(V(3, 0), 1, 34, 28, 28)));
    add(4, Plain(K::Townhouse, On(H(2, 1), -1, 2, 28, 28)));
    add(5, With(Plain(K::School, On(H(0, 0), 1, 0, 64, 30)), Walk::Loop));
    BuildingPlan park = With(Plain(K::Park, On(H(0, 1), -1, 0, 64, 32)), Walk::Loop);
    park.cameraZoom = 80;
    park.lights = true;
    park.walkThrough = true;
    add(5, park);
    add(5, Plain(K::Hotel, On(H(0, 0), -1, 2, 40, 40)));
    add(6, Plain(K::Apartment, On(V(1, 1), -1, 34, 28, 28)));
    BuildingPlan hall = With(Plain(K::TownHall, On(H(1, 2), 1, 0, 64, 30)), Walk::PingPong);
    hall.buildEvent = true;
    // Costs 800 coins and pays 25 diamonds at the end of 120 seconds.
    hall.event = {"town_fair", 0, 800, 1, 25, 120, false};
    hall.lights = true;
    add(6, hall);
    add(6, Plain(K::Office, On(V(2, 1), -1, 34, 28, 28)));
    // Street 5 opened several rows earlier, so this row opens nothing new.
    add(5, Titled(HubOf({K::Shop, K::Cafe}, On(V(0, 0), 1, 0, 64, 30)), "Shop and cafe"));
    add(7, With(Plain(K::Hospital, On(H(3, 0), -1, 0, 64, 40)), Walk::PingPong));
    add(7, Plain(K::Apartment, On(H(3, 0), 1, 34, 28, 28)));
    add(7, Plain(K::Office, On(V(4, 0), 1, 34, 28, 28)));
    BuildingPlan flats = HubOf({K::Apartment, K::Apartment}, On(H(3, 1), -1, 0, 64, 28));
    flats.buildEvent = true;
    // Price and profit are both in coins here: 2,500 in, 6,000 back after 180 seconds.
    flats.event = {"block_party", 0, 2500, 0, 6000, 180, false};
    add(7, Titled(flats, "Apartment blocks"));
    add(8, Plain(K::Hotel, On(V(0, 1), -1, 2, 28, 28)));
    add(8, Plain(K::Office, On(H(0, 2), -1, 2, 28, 28)));
    BuildingPlan works = HubOf({K::Factory, K::Silo, K::Silo}, On(V(0, 1), 1, 0, 64, 56));
    works.cameraZoom = 95;
    add(8, Titled(works, "Factory and silos"));
    BuildingPlan dealer2 = HubOf({K::CarDealer, K::Office}, On(V(4, 1), -1, 0, 64, 32));
    dealer2.carDealer = true;
    add(9, Titled(dealer2, "Car showroom"));
    add(9, Plain(K::Skyscraper, On(V(3, 1), 1, 34, 28, 28)));
    add(9, Plain(K::Apartment, On(V(3, 1), -1, 2, 28, 28)));
    add(9, Plain(K::Office, On(V(4, 1), 1, 34, 28, 28)));
    BuildingPlan tower = Plain(K::Hotel, On(V(0, 2), -1, 2, 28, 28));
    tower.buildEvent = true;
    // The one event paid at its start: 40 diamonds buy 20,000 coins at once, and the event then
    // runs 300 seconds.
    tower.event = {"hotel_gala", 1, 40, 0, 20000, 300, true};
    add(10, Titled(tower, "Grand hotel"));
    add(10, Plain(K::Office, On(H(0, 3), -1, 34, 28, 28)));
    BuildingPlan westFlats = Plain(K::Apartment, On(V(0, 2), 1, 0, 64, 40));
    westFlats.cameraZoom = 110;
    add(10, westFlats);
    add(11, Plain(K::Skyscraper, On(H(1, 3), -1, 2, 28, 28)));
    add(11, With(Plain(K::Hospital, On(H(2, 3), 1, 0, 64, 44)), Walk::Loop));
    add(11, Plain(K::Skyscraper, On(V(2, 2), -1, 34, 28, 28)));
    add(12, Plain(K::Office, On(V(3, 2), 1, 34, 28, 28)));
    add(12, Plain(K::Skyscraper, On(H(3, 3), 1, 2, 30, 40)));
    BuildingPlan stadium = With(Plain(K::Stadium, On(H(3, 3), -1, 0, 64, 64)), Walk::Loop);
    stadium.cameraZoom = 130;
    stadium.lights = true;
    add(12, stadium);
    return rows;
}

// Keeps each neighbour once, even if two table rows name the same road.
void AddNeighbour(CrossroadPlan& c, int n) {
    if (std::find(c.neighbours.begin(), c.neighbours.end(), n) == c.neighbours.end())
        c.neighbours.push_back(n);
}

}  // namespace

int TargetBricks(int index, int count) {
    // Log-linear from 90 to 1,000 over the first ten buildings, then on to 25,000 at the last.
    constexpr double kFirst = 90, kTenth = 1000, kLast = 25000;
    // Equal steps of index multiply the target by equal factors: index 0 gives 90, index 5 gives
    // 343 and index 9 gives 1,000.
    if (index <= 9) return static_cast<int>(std::lround(kFirst * std::pow(kTenth / kFirst, index / 9.0)));
    // Runs from just above 0 to 1 at the last building. With 44 buildings, index 26 has t = 17 /
    // 34 = 0.5, which gives 1000 * 25^0.5 = 5,000. The max avoids dividing by zero when there are
    // just ten.
    const double t = static_cast<double>(index - 9) / std::max(1, count - 10);
    return static_cast<int>(std::lround(kTenth * std::pow(kLast / kTenth, t)));
}

// The steps depend on each other: roads need the crossroads' indices, neighbours need the roads,
// and the compass sort needs the positions.
CityPlan MakeCityPlan(std::vector<std::string>& errors) {
    CityPlan plan;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            plan.crossroads.push_back({fmt::format("cr_{}_{}", c, r), Vec2(kBlock * c, kBlock * r)});
    // Sits 14 units on the -z side of column 1, row 0, at (40, -14), which keeps its road on the z
    // axis. It and the two parking places must follow the grid in the order of their constants.
    plan.crossroads.push_back({"depot", Vec2(kBlock, -kStubLength)});
    plan.crossroads.push_back({"parking_1", Vec2(kBlock * 3, -kStubLength), -1, {}, true, 3.0f});
    plan.crossroads.push_back(
        {"parking_2", Vec2(kBlock * (kColumns - 1) + kStubLength, kBlock * 2), -1, {}, true, 3.0f});
    plan.firstCrossroad = kDepot;

    const auto streets = Streets();
    for (size_t s = 0; s < streets.size(); ++s) {
        plan.streets.push_back({fmt::format("street_{:02}_{}", s, streets[s].name)});
        for (const Seg& seg : streets[s].roads) {
            plan.roads.push_back({seg.a, seg.b, static_cast<int>(s)});
            for (int end : {seg.a, seg.b}) {
                CrossroadPlan& cr = plan.crossroads[static_cast<size_t>(end)];
                // Streets are read in opening order, so the first one to touch a crossroad keeps
                // it: column 1, row 0 stays with street 0 although later streets also meet there.
                // The depot keeps -1, shown from the start.
                if (cr.street < 0 && end != kDepot) cr.street = static_cast<int>(s);
            }
        }
    }
    // Neighbours in a fixed compass order (+x, +z, -x, -z), so that the order never depends on how the
    // street table is written. A parking place's single neighbour is its way out.
    for (const RoadPlan& road : plan.roads) {
        // Roads are stored once but can be left from either end, so both ends learn of each other.
        AddNeighbour(plan.crossroads[static_cast<size_t>(road.a)], road.b);
        AddNeighbour(plan.crossroads[static_cast<size_t>(road.b)], road.a);
    }
    for (CrossroadPlan& cr : plan.crossroads) {
        // Vec2 y holds world z. The x test comes first, so the result is a true compass direction
        // only for roads along an axis, which the loop after this one checks.
        auto heading = [&](int n) {
            const Vec2 d = plan.crossroads[static_cast<size_t>(n)].pos - cr.pos;
            if (d.x > 0) return 0;
            if (d.y > 0) return 1;
            if (d.x < 0) return 2;
            return 3;
        };
        std::stable_sort(cr.neighbours.begin(), cr.neighbours.end(),
                         [&](int a, int b) { return heading(a) < heading(b); });
    }
    for (const RoadPlan& road : plan.roads) {
        const Vec2 d = plan.crossroads[static_cast<size_t>(road.b)].pos -
                       plan.crossroads[static_cast<size_t>(road.a)].pos;
        // Exact comparison with zero works because aligned crossroads get the same coordinate from
        // the same whole-number products.
        if (d.x != 0 && d.y != 0)
            errors.push_back(fmt::format("road {} - {} runs off the x and z axes",
                                         plan.crossroads[static_cast<size_t>(road.a)].name,
                                         plan.crossroads[static_cast<size_t>(road.b)].name));
    }

    auto rows = Buildings();
    // One entry per building, -1 meaning nothing opens; the loop below fills in the entries before
    // a new street.
    plan.openAfter.assign(rows.size(), -1);
    // Landmarks (those that change the view) and the car dealers open with balloons.
    for (BuildingRow& row : rows) row.plan.party = row.plan.cameraZoom > 0 || row.plan.carDealer;
    int opened = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        BuildingPlan& b = rows[i].plan;
        b.name = fmt::format("b{:02}_{}", i, KindName(b.kinds[0]));
        if (b.title.empty()) b.title = KindTitle(b.kinds[0]);
        // For a hub this is the sum to be shared, for an upgradable building the target of its
        // first variant.
        const int total = TargetBricks(static_cast<int>(i), static_cast<int>(rows.size()));
        if (b.shape == Shape::Hub) {
            // Members share the building's bricks, the first (the main house) taking the larger part.
            const int n = static_cast<int>(b.kinds.size());
            // Two members get half each; integer division drops an odd brick.
            for (int k = 0; k < n; ++k) b.targets.push_back(k == 0 && n > 2 ? total / 2 : total / n);
        } else if (b.shape == Shape::Upgradable) {
            // Variants after the first are bought, not built: each about twice the one before.
            for (size_t k = 0; k < b.kinds.size(); ++k) b.targets.push_back(total << k);
        } else {
            b.targets = {total};
        }
        // True just for the first building of a street not yet open. The first row has street -1,
        // equal to the start value, so it opens nothing.
        if (rows[i].street > opened) {
            if (rows[i].street != opened + 1)
                errors.push_back(
                    fmt::format("{} opens street {} before street {}", b.name, rows[i].street, opened + 1));
            // The street must be open before this building starts, so it is recorded against the
            // one before: building 1 needs street 0, which makes entry 0 equal 0.
            if (i > 0) plan.openAfter[i - 1] = rows[i].street;
            opened = rows[i].street;
        }
        // Moves the plan out of its row, so `b` must not be read after this.
        plan.buildings.push_back(std::move(b));
    }
    if (opened + 1 != static_cast<int>(plan.streets.size()))
        errors.push_back(
            fmt::format("only {} of {} streets get a building", opened + 1, plan.streets.size()));
    // The list ends with the last street opened: nothing is left to open after the last building.
    while (!plan.openAfter.empty() && plan.openAfter.back() < 0) plan.openAfter.pop_back();
    // The trimmed openAfter is shorter than the building list: the last street opens before
    // building 41 of 0 to 43, leaving 41 entries. Check its size before indexing by building.
    return plan;
}

// Needs two different crossroads, since the direction between equal points cannot be normalised.
// For the lot On(H(1, 0), 1, 2, 28, 28), the road starts at (40, 0): the stop is 4 + (2 + 14) *
// 0.5 = 12 units along, at (52, 0, 0), and the centre 4 + 14 * 0.5 = 11 units to the side, at (52,
// 0, 11), facing (0, 0, -1).
LotFrame FrameOf(const CityPlan& plan, const LotPlan& lot) {
    const Vec2 a = plan.crossroads[static_cast<size_t>(lot.a)].pos,
               b = plan.crossroads[static_cast<size_t>(lot.b)].pos;
    const Vec2 d = glm::normalize(b - a);
    const Vec3 dir(d.x, 0, d.y);
    // A quarter turn on the ground: +x becomes +z, and +z becomes -x. The lot tables rely on this
    // meaning of side +1.
    const Vec3 left(-dir.z, 0, dir.x);
    const float along =
        kJunctionHalf + (static_cast<float>(lot.from) + static_cast<float>(lot.width) / 2) * kCell;
    const float out = kLotSetback + static_cast<float>(lot.depth) / 2 * kCell;
    LotFrame f;
    f.truckStop = Vec3(a.x, 0, a.y) + dir * along;
    f.centre = f.truckStop + left * (static_cast<float>(lot.side) * out);
    // The negated side points from the lot back to its road, whichever side it is on.
    f.facing = left * static_cast<float>(-lot.side);
    f.alongCells = lot.width;
    f.depthCells = lot.depth;
    // Roads follow an axis, so |dir.x| is about 0 or 1 and 0.5 separates the two despite rounding.
    f.roadAlongX = std::abs(dir.x) > 0.5f;
    return f;
}

}  // namespace vb::citygen
