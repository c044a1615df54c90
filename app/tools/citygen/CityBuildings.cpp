// The buildings: each one's model fitted to its lot and turned to face its road, its object with loader,
// collider and identifier, its truck stop, and the reactions that liven it up when it is finished.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "CityScene.h"

namespace vb::citygen {
namespace {

constexpr int kLotGap = 2;                  // cells kept free at each side of a lot
constexpr float kWalkMargin = 1.2f;         // units between a building and the walk around it
constexpr float kPavementWalk = 3.3f;       // units from the road's centre line to a walk along the street
constexpr float kMarkerAbove = 2.0f;        // units above the roof
constexpr float kRootColliderGrow = 1.02f;  // a hub's or variant set's box encloses its members' boxes
constexpr float kPartySeconds = 12.0f;      // how long the balloons stay
constexpr float kConfettiSeconds = 4.0f;    // the flakes are up and down again by then
constexpr float kConfettiAbove = 1.0f;      // units above the roof the flakes start from

int TurnsFor(const Vec3& facing) {
    if (facing.x < -0.5f) return 1;
    if (facing.z > 0.5f) return 2;
    if (facing.x > 0.5f) return 3;
    return 0;
}

OJson Point(const std::string& name, Vec3 local) {
    OJson o;
    o["name"] = name;
    o["position"] = Vec(local.x, local.y, local.z);
    return o;
}

// One model placed on its lot: where the object stands and how big the model is, in world units.
struct Placed {
    ModelInfo model;
    Vec3 objectPos{0};  // world
    Vec3 boxMin{0}, boxMax{0};
};

struct BuildContext {
    const CityPlan& plan;
    const TemplateNames& names;
    Random& rng;
    Output& out;
    CitySummary& summary;
    std::set<int> kinds;
    std::vector<Vec4> footprints;
    uint64_t seed = 1;
};

// Fits the kind into `alongCells` x `depthCells`, turns it to face the road and puts its front on the lot's
// front line, centred at `alongOffset` units from the lot's centre along the road.
std::optional<Placed> PlaceModel(BuildContext& cx, const std::string& stem, Kind kind, int target,
                                 const LotFrame& f, int alongCells, float alongOffset) {
    const Style style = PickStyle(cx.rng);
    const Random detail(cx.rng.NextU64());
    auto fitted = FitKind(kind, target, alongCells - 2 * kLotGap, f.depthCells - kLotGap, style, detail);
    if (!fitted) {
        cx.out.Error(fmt::format("{}: no {} fits a lot of {} x {} cells", stem, KindName(kind), alongCells,
                                 f.depthCells));
        return std::nullopt;
    }
    cx.kinds.insert(static_cast<int>(kind));
    const Canvas turned = fitted->model.Turned(TurnsFor(f.facing));
    Placed p;
    p.model = cx.out.AddModel(stem, turned, kCell);
    const Vec3 size(static_cast<float>(turned.SizeX()) * kCell, static_cast<float>(turned.SizeY()) * kCell,
                    static_cast<float>(turned.SizeZ()) * kCell);
    const float depth = f.roadAlongX ? size.z : size.x;
    const Vec3 along = f.roadAlongX ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
    const Vec3 centre = f.truckStop + along * alongOffset - f.facing * (kLotSetback + depth / 2);
    p.boxMin = centre - Vec3(size.x / 2, 0, size.z / 2);
    p.boxMax = centre + Vec3(size.x / 2, size.y, size.z / 2);
    // A loader centres the box half a cell towards +x and +z of its object.
    p.objectPos = centre - Vec3(kCell / 2, 0, kCell / 2);
    cx.footprints.push_back(Vec4(p.boxMin.x, p.boxMin.z, p.boxMax.x, p.boxMax.z));
    return p;
}

// The object of one voxel building (a plain building, a hub member, a variant), `origin` being the world
// position of the object it hangs under.
OJson VoxBuilding(BuildContext& cx, const std::string& path, const std::string& name, const Placed& p,
                  Vec3 origin, const Vec3& truckStop) {
    OJson o;
    o["name"] = name;
    const Vec3 local = p.objectPos - origin;
    o["position"] = Vec(local.x, local.y, local.z);
    OJson id = Comp("VoxObject");
    id["m_guid"] = StableGuid(cx.seed, fmt::format("{}/{}", path, name));
    o["components"] = OJson::array({VoxLoaderJson(p.model), BuildingColliderJson(p.model), id});
    o["children"] = OJson::array({Point("SpawnPoint", truckStop - p.objectPos)});
    cx.summary.buildingLines.push_back(fmt::format("{:<28} {:>6} bricks  {:>3} x {:>3} x {:>3}",
                                                   p.model.fileName, p.model.bricks, p.model.sizeX,
                                                   p.model.sizeY, p.model.sizeZ));
    return o;
}

// A box collider around world boxes, on an object at `origin`.
OJson UnionCollider(const std::vector<Placed>& parts, Vec3 origin, float grow) {
    Vec3 lo = parts[0].boxMin, hi = parts[0].boxMax;
    for (const Placed& p : parts) lo = glm::min(lo, p.boxMin), hi = glm::max(hi, p.boxMax);
    OJson c = Comp("BoxCollider");
    const Vec3 centre = (lo + hi) / 2.0f - origin, size = (hi - lo) * grow;
    c["m_center"] = Vec(centre.x, centre.y, centre.z);
    c["m_size"] = Vec(size.x, size.y, size.z);
    return c;
}

// Pedestrians around a finished building: a loop round it, a walk to and fro along its pavement, or a
// group standing at its door.
OJson Walkers(BuildContext& cx, const std::string& path, Walk walk, const Placed& p, const LotFrame& f) {
    OJson heap = Comp("WalkersHeap");
    const Vec3 along = f.roadAlongX ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
    std::vector<Vec3> points;
    const Vec3 lo = p.boxMin - Vec3(kWalkMargin, 0, kWalkMargin),
               hi = p.boxMax + Vec3(kWalkMargin, 0, kWalkMargin);
    const Vec3 front = f.truckStop - f.facing * kPavementWalk;
    int type = 0;
    switch (walk) {
        case Walk::Loop:
            type = 1;
            points = {{lo.x, 0, lo.z}, {hi.x, 0, lo.z}, {hi.x, 0, hi.z}, {lo.x, 0, hi.z}};
            break;
        case Walk::PingPong:
            type = 2;
            points = {front - along * 7.0f, front, front + along * 7.0f};
            break;
        default:
            type = 0;
            points = {front + along * 1.5f, front - along * 1.5f};
            break;
    }
    heap["m_walkersType"] = type;
    heap["m_path"] = fmt::format("#{}/walkers/path", path);
    OJson prefs = OJson::array();
    const int first = cx.rng.Range(0, static_cast<int>(cx.names.pedestrians.size()));
    for (size_t k = 0; k < 3; ++k)
        prefs.push_back("@" +
                        cx.names.pedestrians[(static_cast<size_t>(first) + k) % cx.names.pedestrians.size()]);
    heap["m_walkersPref"] = prefs;
    heap["m_amount"] = walk == Walk::Idle ? 2 : 3;
    heap["m_speed"] = walk == Walk::Loop ? 1.4 : 1.1;
    heap["m_delay"] = walk == Walk::PingPong ? 1.5 : 0.0;
    OJson pathObj;
    pathObj["name"] = "path";
    OJson pts = OJson::array();
    for (size_t k = 0; k < points.size(); ++k)
        pts.push_back(Point(fmt::format("p{}", k), points[k] - p.objectPos));
    pathObj["children"] = pts;
    OJson o;
    o["name"] = "walkers";
    o["components"] = OJson::array({heap});
    o["children"] = OJson::array({pathObj});
    ++cx.summary.walkerGroups;
    return o;
}

OJson Marker(const std::string& tpl, const std::string& name, const Placed& p) {
    OJson o;
    o["template"] = fmt::format("@{}", tpl);
    o["name"] = name;
    const Vec3 top((p.boxMin.x + p.boxMax.x) / 2, p.boxMax.y + kMarkerAbove, (p.boxMin.z + p.boxMax.z) / 2);
    const Vec3 local = top - p.objectPos;
    o["position"] = Vec(local.x, local.y, local.z);
    o["active"] = false;
    return o;
}

// Lamp posts at the corners of a building, off until it is finished.
OJson Lights(const TemplateNames& names, const Placed& p, Vec3 origin) {
    OJson decor;
    decor["name"] = "decor";
    decor["components"] = OJson::array({Comp("ChildOnOff")});
    OJson lamps = OJson::array();
    const Vec3 lo = p.boxMin - Vec3(kWalkMargin, 0, kWalkMargin),
               hi = p.boxMax + Vec3(kWalkMargin, 0, kWalkMargin);
    const Vec3 corners[] = {{lo.x, 0, lo.z}, {hi.x, 0, lo.z}, {hi.x, 0, hi.z}, {lo.x, 0, hi.z}};
    for (int k = 0; k < 4; ++k) {
        OJson lamp;
        lamp["template"] = fmt::format("@{}", names.lamp);
        lamp["name"] = fmt::format("lamp_{}", k + 1);
        const Vec3 local = corners[k] - origin;
        lamp["position"] = Vec(local.x, 0, local.z);
        lamp["rotation"] = Vec(0, 45.0f + 90.0f * static_cast<float>(k), 0);
        lamp["active"] = false;
        lamps.push_back(lamp);
    }
    decor["children"] = lamps;
    return decor;
}

// Two cars on show at the kerb in front of a dealer: when it opens they roll a few metres along the
// pavement and stay (they have no crossroad to go on from, so they keep off the lanes).
OJson DisplayCars(BuildContext& cx, const BuildingPlan& b, const LotFrame& f, Vec3 truckStop, Vec3 origin) {
    OJson spawner = Comp("CarSpawner");
    spawner["m_spawnPoints"] = OJson::array({fmt::format("#{}", CrossroadPath(cx.plan, b.lot.a))});
    // A car's body rides one unit right of its path: drive along the road so that the right is the kerb.
    const Vec3 d(f.facing.z, 0, -f.facing.x);
    const float yaw = std::atan2(d.x, d.z) * kRad2Deg;
    OJson cars = OJson::array();
    for (int k = 0; k < 2; ++k) {
        const Vec3 at = truckStop - f.facing * (kPavementWalk - 1.0f) + d * (k == 0 ? -7.0f : 5.0f);
        const Vec3 to = at + d * 4.0f;
        OJson car;
        car["template"] = fmt::format(
            "@{}",
            cx.names.cars[static_cast<size_t>(cx.rng.Range(0, static_cast<int>(cx.names.cars.size())))]);
        car["name"] = fmt::format("car_{}", k + 1);
        const Vec3 local = at - origin;
        car["position"] = Vec(local.x, 0, local.z);
        car["rotation"] = Vec(0, yaw, 0);
        OJson data;
        data["m_curSpeed"] = 2.0;
        data["m_movePoints"] = OJson::array({Vec(to.x, 0, to.z)});
        OJson comp = Comp("Car");
        comp["m_carData"] = data;
        car["components"] = OJson::array({comp});
        cars.push_back(car);
    }
    OJson o;
    o["name"] = "display";
    o["components"] = OJson::array({spawner});
    o["children"] = cars;
    return o;
}

int NearestParking(const CityPlan& plan, const Vec3& at) {
    int best = -1;
    float bestD = 0;
    for (size_t i = 0; i < plan.crossroads.size(); ++i) {
        if (!plan.crossroads[i].parking) continue;
        const float d = glm::length(Vec2(at.x, at.z) - plan.crossroads[i].pos);
        if (best < 0 || d < bestD) best = static_cast<int>(i), bestD = d;
    }
    return best;
}

// The dealer's own shop, on the building's object: the car shop window sells the cars of the shop on the
// tapped building.
OJson CarShopJson(BuildContext& cx, SceneParts& parts, const Placed& p, const std::string& path) {
    const int parking = NearestParking(cx.plan, (p.boxMin + p.boxMax) / 2.0f);
    const int n = static_cast<int>(parts.shopPaths.size());
    OJson shop = Comp("CarShop");
    shop["m_carShopName"] = fmt::format("shop_{}", n + 1);
    shop["m_spawnPoint"] = fmt::format("#{}", CrossroadPath(cx.plan, parking));
    OJson cars = OJson::array();
    // Each dealer sells half of the city's cars.
    const size_t half = cx.names.cars.size() / 2;
    for (size_t k = 0; k < half; ++k)
        cars.push_back(
            fmt::format("@{}", cx.names.cars[(static_cast<size_t>(n) * half + k) % cx.names.cars.size()]));
    shop["m_cars"] = cars;
    parts.shopPaths.push_back(path);
    return shop;
}

// Where the HUD's windows are, for the tap targets of the buildings.
constexpr const char* kUpgradeWindow = "#hud/canvas/wnd_upgrade";
constexpr const char* kEventWindow = "#hud/canvas/wnd_event";
constexpr const char* kCarWindow = "#hud/canvas/wnd_car";

// The tap target: which window a tap opens, the level each upgrade step needs, and the markers above the
// roof that say an upgrade or an offer is waiting.
OJson BuildClickJson(const BuildingPlan& b, const std::string& path) {
    OJson click = Comp("BuildClick");
    if (b.shape == Shape::Upgradable) {
        click["m_window"] = kUpgradeWindow;
        click["m_buySign"] = fmt::format("#{}/marker_upgrade", path);
        click["m_targetLevel"] = b.requiredLevels;
    }
    if (b.carDealer || b.buildEvent) {
        click["m_window2"] = b.carDealer ? kCarWindow : kEventWindow;
        click["m_buyCarSign"] = fmt::format("#{}/marker_offer", path);
    }
    return click;
}

// The shower of coins or diamonds an upgrade or an event pays with.
OJson CoinSpawnerJson(const TemplateNames& names, Vec3 at) {
    OJson spawner = Comp("CoinSpawner");
    spawner["m_coinsTemplate"] = fmt::format("@{}", names.coinPiece);
    spawner["m_diamondTemplate"] = fmt::format("@{}", names.diamondPiece);
    OJson o = Point("coins", at);
    o["components"] = OJson::array({spawner});
    return o;
}

// The event: balloons by the entrance while it runs, more of them at its end.
OJson BuildEventJson(const TemplateNames& names, const BuildingPlan& b, const std::string& path, Vec3 front) {
    const EventPlan& e = b.event;
    OJson event = Comp("BuildEvent");
    event["m_nameEvent"] = e.name;
    event["m_priceCurrency"] = e.priceCurrency;
    event["m_price"] = e.price;
    event["m_profitCurrency"] = e.profitCurrency;
    event["m_profit"] = e.profit;
    event["m_eventTime"] = e.seconds;
    event["m_confettiTemplate"] = fmt::format("@{}", names.balloons);
    event["m_spawnOnStart"] = e.payOnStart;
    event["m_coinSpawner"] = fmt::format("#{}/coins", path);
    event["m_activeEventObj"] = OJson::array({fmt::format("#{}/event/stage", path)});
    event["m_confettiPoints"] =
        OJson::array({fmt::format("#{}/event/confetti_1", path), fmt::format("#{}/event/confetti_2", path)});
    OJson o = Point("event", front);
    o["components"] = OJson::array({event});
    OJson stage;
    stage["template"] = fmt::format("@{}", names.balloons);
    stage["name"] = "stage";
    stage["active"] = false;
    o["children"] =
        OJson::array({stage, Point("confetti_1", Vec3(-3, 0, 0)), Point("confetti_2", Vec3(3, 0, 0))});
    return o;
}

// Every building ends with a burst of confetti over the middle of its roof, in play only.
OJson ConfettiJson(const TemplateNames& names, const std::vector<Placed>& placed, Vec3 origin) {
    Vec3 lo = placed[0].boxMin, hi = placed[0].boxMax;
    for (const Placed& p : placed) lo = glm::min(lo, p.boxMin), hi = glm::max(hi, p.boxMax);
    OJson spawn = Comp("SpawnObject");
    spawn["m_spawnType"] = 1;
    spawn["m_object"] = fmt::format("@{}", names.confetti);
    spawn["m_timeToDestoy"] = kConfettiSeconds;
    const Vec3 top{(lo.x + hi.x) / 2, hi.y + kConfettiAbove, (lo.z + hi.z) / 2};
    OJson confetti = Point("confetti", top - origin);
    confetti["components"] = OJson::array({spawn});
    return confetti;
}

}  // namespace

void AddBuildings(const CityPlan& plan, const TemplateNames& names, Random& rng, Output& out,
                  SceneParts& parts, CitySummary& summary) {
    BuildContext cx{plan, names, rng, out, summary, {}, {}, parts.seed};
    parts.buildings["name"] = "buildings";
    parts.buildings["children"] = OJson::array();
    for (const BuildingPlan& b : plan.buildings) {
        const LotFrame f = FrameOf(plan, b.lot);
        const Vec3 truckStop = b.truckAtCrossroad
                                   ? Vec3(plan.crossroads[static_cast<size_t>(b.lot.a)].pos.x, 0,
                                          plan.crossroads[static_cast<size_t>(b.lot.a)].pos.y)
                                   : f.truckStop;
        const std::string path = fmt::format("buildings/{}", b.name);
        OJson o;
        o["name"] = b.name;
        std::vector<Placed> placed;
        OJson components = OJson::array(), children = OJson::array();
        Vec3 origin{0};
        if (b.shape == Shape::Plain) {
            auto p = PlaceModel(cx, b.name, b.kinds[0], b.targets[0], f, f.alongCells, 0);
            if (!p) continue;
            placed.push_back(*p);
            origin = p->objectPos;
            OJson id = Comp("VoxObject");
            id["m_guid"] = StableGuid(parts.seed, path);
            components = OJson::array({VoxLoaderJson(p->model), BuildingColliderJson(p->model), id});
            children.push_back(Point("SpawnPoint", truckStop - origin));
            summary.totalBricks += p->model.bricks;
            summary.buildingLines.push_back(fmt::format("{:<28} {:>6} bricks  {:>3} x {:>3} x {:>3}",
                                                        p->model.fileName, p->model.bricks, p->model.sizeX,
                                                        p->model.sizeY, p->model.sizeZ));
        } else {
            const int n = static_cast<int>(b.kinds.size());
            const bool hub = b.shape == Shape::Hub;
            // Hub members share the lot's frontage in proportion to their bricks.
            int total = 0;
            for (int t : b.targets) total += t;
            int at = 0;
            for (int k = 0; k < n; ++k) {
                const int t = b.targets[static_cast<size_t>(k)];
                const int part =
                    !hub ? f.alongCells
                         : (k == n - 1 ? f.alongCells - at : f.alongCells * t / std::max(1, total));
                const float offset = hub ? (static_cast<float>(at) + static_cast<float>(part) / 2 -
                                            static_cast<float>(f.alongCells) / 2) *
                                               kCell
                                         : 0;
                at += part;
                // Member models are named by their own kind: "b30_m2_silo".
                auto p = PlaceModel(cx,
                                    fmt::format("{}_{}{}_{}", b.name.substr(0, 3), hub ? "m" : "v", k + 1,
                                                KindName(b.kinds[static_cast<size_t>(k)])),
                                    b.kinds[static_cast<size_t>(k)], t, f, part, offset);
                if (p) placed.push_back(*p);
            }
            if (static_cast<int>(placed.size()) != n) continue;
            origin = Vec3((f.centre.x), 0, (f.centre.z));
            if (!hub) origin = placed[0].objectPos;
            for (int k = 0; k < n; ++k) {
                const std::string member = fmt::format("{}{}", hub ? "member_" : "variant_", k + 1);
                OJson m = VoxBuilding(cx, path, member, placed[static_cast<size_t>(k)], origin, truckStop);
                if (!hub && b.walkers != Walk::None)
                    m["children"].push_back(Walkers(cx, fmt::format("{}/{}", path, member), b.walkers,
                                                    placed[static_cast<size_t>(k)], f));
                children.push_back(m);
                if (hub || k == 0) summary.totalBricks += placed[static_cast<size_t>(k)].model.bricks;
            }
            components = OJson::array({UnionCollider(placed, origin, kRootColliderGrow),
                                       Comp(hub ? "VoxObjectHub" : "UpgradableBuilding")});
            if (hub)
                ++summary.hubs;
            else
                ++summary.upgradables;
        }
        components.push_back(BuildClickJson(b, path));
        OJson title = Comp("BuildingName");
        title["m_title"] = b.title;
        components.push_back(title);
        children.push_back(ConfettiJson(
            names, b.shape == Shape::Upgradable ? std::vector<Placed>{placed[0]} : placed, origin));
        if (b.cameraZoom > 0) {
            OJson zoom = Comp("CameraZoom");
            zoom["m_offset"] = b.cameraZoom;
            components.push_back(zoom);
        }
        if (b.walkers != Walk::None && b.shape != Shape::Upgradable)
            children.push_back(Walkers(cx, path, b.walkers, placed[0], f));
        if (b.party) {
            OJson spawn = Comp("SpawnObject");
            spawn["m_spawnType"] = 1;  // on completion in play only
            spawn["m_object"] = fmt::format("@{}", names.balloons);
            spawn["m_timeToDestoy"] = kPartySeconds;
            OJson party = Point("party", f.truckStop - f.facing * kPavementWalk - origin);
            party["components"] = OJson::array({spawn});
            children.push_back(party);
        }
        if (b.lights) children.push_back(Lights(names, placed[0], origin));
        if (b.walkThrough) components.push_back(Comp("DisableColliderNavmesh"));
        if (b.shape == Shape::Upgradable)
            children.push_back(Marker(names.upgradeMarker, "marker_upgrade", placed[0]));
        if (b.carDealer || b.buildEvent)
            children.push_back(Marker(names.offerMarker, "marker_offer", placed[0]));
        if (b.carDealer) {
            children.push_back(DisplayCars(cx, b, f, truckStop, origin));
            components.push_back(CarShopJson(cx, parts, placed[0], path));
            ++summary.carDealers;
        }
        // The coins fly from the entrance; an upgradable building's spawner comes after its variants.
        const Vec3 entrance = f.truckStop - f.facing * kPavementWalk - origin;
        if (b.shape == Shape::Upgradable || b.buildEvent)
            children.push_back(CoinSpawnerJson(names, entrance));
        if (b.buildEvent) {
            children.push_back(BuildEventJson(names, b, path, entrance));
            ++summary.events;
        }
        o["position"] = Vec(origin.x, origin.y, origin.z);
        o["components"] = components;
        o["children"] = children;
        parts.buildings["children"].push_back(o);
        parts.buildingList.push_back(path);
    }
    parts.footprints = cx.footprints;
    summary.buildings = static_cast<int>(parts.buildingList.size());
    summary.kinds = static_cast<int>(cx.kinds.size());
}

}  // namespace vb::citygen
