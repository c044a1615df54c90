// The streets: one object per street, its pieces in the order they drop in when it opens (road tiles,
// lamps, the crossroad squares), and the crossroads with their neighbours, trigger spheres and identifiers.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "CityScene.h"
#include "Props.h"

namespace vb::citygen {
namespace {

constexpr const char* kYard = "depot_yard";  // the street that is open from the start
constexpr float kPieceDepth = -0.5f;         // pieces are one cell thick with their top at y = 0
constexpr float kLampOut = 3.4f;             // units from the centre line to a lamp post
constexpr float kFourWayStop = 1.5f;         // seconds: a four-way crossroad holds cars a little longer
constexpr float kTileUnits = kRoadTileCells * kCell;
// Trees on open ground: a loose grid, kept clear of roads and of every lot that will be built on.
constexpr float kTreeSpacing = 6.0f;    // units between candidate spots
constexpr float kTreeRoadClear = 6.5f;  // units from a road's centre line
constexpr float kTreeLotClear = 2.0f;   // units from a building
constexpr int kTreesPerStreet = 14;     // at most: a street's drop-in should not drag on
constexpr float kTreeReach = 30.0f;     // units: the open ground beyond the outermost roads that gets trees

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(1e-6f, glm::dot(ab, ab)), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// Trees for each street: open spots whose nearest road belongs to it, in a shuffled but fixed order.
std::vector<std::vector<Vec2>> TreeSpots(const CityPlan& plan, const SceneParts& parts, Random& rng) {
    std::vector<std::vector<Vec2>> out(plan.streets.size());
    Vec2 lo = plan.crossroads[0].pos, hi = lo;
    for (const CrossroadPlan& c : plan.crossroads) lo = glm::min(lo, c.pos), hi = glm::max(hi, c.pos);
    lo -= Vec2(kTreeReach), hi += Vec2(kTreeReach);
    for (float z = lo.y; z <= hi.y; z += kTreeSpacing)
        for (float x = lo.x; x <= hi.x; x += kTreeSpacing) {
            const Vec2 p(x + rng.Range(-1.5f, 1.5f), z + rng.Range(-1.5f, 1.5f));
            if (rng.Range(0, 5) < 2) continue;
            bool clear = true;
            for (const Vec4& f : parts.footprints)
                if (p.x > f.x - kTreeLotClear && p.x < f.z + kTreeLotClear && p.y > f.y - kTreeLotClear &&
                    p.y < f.w + kTreeLotClear)
                    clear = false;
            int nearest = -1;
            float best = 1e9f;
            for (const RoadPlan& r : plan.roads) {
                const float d = DistanceToSegment(p, plan.crossroads[static_cast<size_t>(r.a)].pos,
                                                  plan.crossroads[static_cast<size_t>(r.b)].pos);
                if (d < kTreeRoadClear) clear = false;
                if (d < best) best = d, nearest = r.street;
            }
            if (clear && nearest >= 0 &&
                out[static_cast<size_t>(nearest)].size() < static_cast<size_t>(kTreesPerStreet))
                out[static_cast<size_t>(nearest)].push_back(p);
        }
    return out;
}

OJson Piece(const std::string& tpl, const std::string& name, Vec3 pos, float yaw) {
    OJson o;
    o["template"] = fmt::format("@{}", tpl);
    o["name"] = name;
    o["position"] = Vec(pos.x, pos.y, pos.z);
    if (yaw != 0) o["rotation"] = Vec(0, yaw, 0);
    return o;
}

Vec3 At(const CrossroadPlan& c) {
    return Vec3(c.pos.x, 0, c.pos.y);
}

}  // namespace

std::string StreetPath(const CityPlan& plan, int street) {
    return fmt::format("streets/{}",
                       street < 0 ? std::string(kYard) : plan.streets[static_cast<size_t>(street)].name);
}

std::string CrossroadPath(const CityPlan& plan, int crossroad) {
    const CrossroadPlan& c = plan.crossroads[static_cast<size_t>(crossroad)];
    return fmt::format("{}/{}", StreetPath(plan, c.street), c.name);
}

int JunctionMask(const CityPlan& plan, int crossroad) {
    const CrossroadPlan& c = plan.crossroads[static_cast<size_t>(crossroad)];
    int mask = 0;
    for (int n : c.neighbours) {
        const Vec2 d = plan.crossroads[static_cast<size_t>(n)].pos - c.pos;
        if (d.y < 0) mask |= 1;
        if (d.x > 0) mask |= 2;
        if (d.y > 0) mask |= 4;
        if (d.x < 0) mask |= 8;
    }
    return mask;
}

std::vector<int> JunctionMasks(const CityPlan& plan) {
    std::vector<int> out;
    for (size_t i = 0; i < plan.crossroads.size(); ++i)
        if (!plan.crossroads[i].parking) out.push_back(JunctionMask(plan, static_cast<int>(i)));
    return out;
}

void AddStreets(const CityPlan& plan, const TemplateNames& names, Random& rng, SceneParts& parts) {
    const int streetCount = static_cast<int>(plan.streets.size());
    std::vector<OJson> children(static_cast<size_t>(streetCount + 1), OJson::array());  // [0] is the yard
    auto slot = [&](int street) -> OJson& { return children[static_cast<size_t>(street + 1)]; };

    auto crossroadObject = [&](int index) {
        const CrossroadPlan& c = plan.crossroads[static_cast<size_t>(index)];
        const std::string path = CrossroadPath(plan, index);
        OJson o;
        o["name"] = c.name;
        o["position"] = Vec(c.pos.x, 0, c.pos.y);
        OJson cr;
        cr["type"] = "Crossroad";
        OJson ways = OJson::array();
        for (int n : c.neighbours) ways.push_back(fmt::format("#{}", CrossroadPath(plan, n)));
        cr["m_nearbyCrs"] = ways;
        cr["m_myCenterPoint"] = fmt::format("#{}/center", path);
        cr["m_isparkingZone"] = c.parking;
        cr["m_parking"] = c.parking;
        cr["m_stopDuration"] =
            c.parking ? c.stopDuration : (c.neighbours.size() >= 4 ? kFourWayStop : c.stopDuration);
        OJson sphere;
        sphere["type"] = "SphereCollider";
        sphere["m_radius"] = kCrossroadRadius;
        sphere["m_isTrigger"] = true;
        // The route planner remembers crossroads by the identifier of a building component on them.
        OJson id;
        id["type"] = "VoxObject";
        id["m_guid"] = StableGuid(parts.seed, path);
        o["components"] = OJson::array({cr, sphere, id});
        OJson centre;
        centre["name"] = "center";
        float yaw = 0;
        std::string square;
        if (c.parking) {
            square = names.parking;
            // The bay's open side faces its way out.
            const Vec2 d = plan.crossroads[static_cast<size_t>(c.neighbours.at(0))].pos - c.pos;
            yaw = d.x > 0 ? 180.0f : (d.y > 0 ? 90.0f : (d.y < 0 ? -90.0f : 0.0f));
        } else {
            square = names.junctions[JunctionMask(plan, index)];
        }
        o["children"] = OJson::array({centre, Piece(square, "square", {0, kPieceDepth, 0}, yaw)});
        parts.crossroadPaths.push_back(path);
        return o;
    };

    // Crossroads appear in their street in the order the street's roads first reach them.
    std::vector<bool> placed(plan.crossroads.size(), false);
    auto place = [&](int index) {
        if (placed[static_cast<size_t>(index)]) return;
        placed[static_cast<size_t>(index)] = true;
        slot(plan.crossroads[static_cast<size_t>(index)].street).push_back(crossroadObject(index));
    };
    std::vector<int> tileCount(static_cast<size_t>(streetCount), 0);
    for (const RoadPlan& road : plan.roads) {
        const CrossroadPlan& a = plan.crossroads[static_cast<size_t>(road.a)];
        const CrossroadPlan& b = plan.crossroads[static_cast<size_t>(road.b)];
        place(road.a);
        const Vec3 pa = At(a), pb = At(b);
        const float length = glm::length(pb - pa);
        const Vec3 dir = (pb - pa) / length;
        const Vec3 left(-dir.z, 0, dir.x);
        const float yaw = std::abs(dir.x) > 0.5f ? 0.0f : 90.0f;
        const float inner = length - 2 * kJunctionHalf;
        OJson& out = slot(road.street);
        int& count = tileCount[static_cast<size_t>(road.street)];
        if (inner < kTileUnits) {
            out.push_back(Piece(names.stubTile, fmt::format("road_{:02}", count++),
                                pa + dir * (kJunctionHalf + inner / 2) + Vec3(0, kPieceDepth, 0), yaw));
        } else {
            const int tiles = static_cast<int>(std::lround(inner / kTileUnits));
            for (int k = 0; k < tiles; ++k) {
                const Vec3 mid = pa + dir * (kJunctionHalf + kTileUnits * (static_cast<float>(k) + 0.5f));
                out.push_back(Piece(names.roadTile, fmt::format("road_{:02}", count++),
                                    mid + Vec3(0, kPieceDepth, 0), yaw));
                // A lamp on every other tile, sides taking turns; a tree now and then in between.
                if (k % 2 == 1) {
                    const float side = (k / 2) % 2 == 0 ? 1.0f : -1.0f;
                    const Vec3 p = mid + left * (side * kLampOut);
                    // The lamp's arm reaches over the road.
                    const float lampYaw =
                        std::abs(dir.x) > 0.5f ? (side > 0 ? 90.0f : -90.0f) : (side > 0 ? 0.0f : 180.0f);
                    out.push_back(Piece(names.lamp, fmt::format("lamp_{:02}", count++), p, lampYaw));
                } else if (rng.Range(0, 3) == 0) {
                    const float side = rng.Range(0, 2) == 0 ? 1.0f : -1.0f;
                    out.push_back(Piece(
                        names.trees[static_cast<size_t>(rng.Range(0, static_cast<int>(names.trees.size())))],
                        fmt::format("tree_{:02}", count++), mid + left * (side * kLampOut), 0));
                }
            }
        }
        place(road.b);
    }
    for (size_t i = 0; i < plan.crossroads.size(); ++i) place(static_cast<int>(i));
    // The depot yard, the one corner of the city there is at the start: a lamp and trees round the truck.
    {
        const CrossroadPlan& depot = plan.crossroads[static_cast<size_t>(plan.firstCrossroad)];
        const Vec3 at(depot.pos.x, 0, depot.pos.y);
        slot(-1).push_back(Piece(names.lamp, "lamp", at + Vec3(-kLampOut, 0, -2.0f), 0));
        const Vec3 trees[] = {{-6.5f, 0, -5.0f}, {-7.0f, 0, 1.5f}, {-3.0f, 0, -8.5f}, {8.0f, 0, -9.5f}};
        for (size_t k = 0; k < std::size(trees); ++k)
            slot(-1).push_back(
                Piece(names.trees[k % names.trees.size()], fmt::format("tree_{:02}", k), at + trees[k], 0));
    }
    const auto spots = TreeSpots(plan, parts, rng);
    for (int s = 0; s < streetCount; ++s) {
        int k = 0;
        for (const Vec2& p : spots[static_cast<size_t>(s)])
            slot(s).push_back(
                Piece(names.trees[static_cast<size_t>(rng.Range(0, static_cast<int>(names.trees.size())))],
                      fmt::format("grove_{:02}", k++), Vec3(p.x, 0, p.y),
                      90.0f * static_cast<float>(rng.Range(0, 4))));
    }

    OJson streets;
    streets["name"] = "streets";
    OJson list = OJson::array();
    {
        OJson yard;
        yard["name"] = kYard;
        yard["children"] = children[0];
        list.push_back(yard);
    }
    for (int s = 0; s < streetCount; ++s) {
        OJson street;
        street["name"] = plan.streets[static_cast<size_t>(s)].name;
        street["children"] = slot(s);
        list.push_back(street);
    }
    streets["children"] = list;
    parts.streets = streets;
    for (int s : plan.openAfter) parts.roadList.push_back(s < 0 ? std::string() : StreetPath(plan, s));
}

}  // namespace vb::citygen
