/*
 * Plays the city headless from a prepared save and measures how long cars stay inside one another.
 * WriteSave stores the open streets and bought cars, and a game session then starts on the same
 * folder. In each frame the cars in traffic are reduced to flat rectangles and compared pair by
 * pair; a pair's time grows while it overlaps and is dropped when it parts, so brief contacts are
 * not counted. The stalled cars are taken once, after the last frame.
 */
#include "StreetSoak.h"

#include <fmt/format.h>

#include <cmath>
#include <map>
#include <vector>

#include "app/GameSession.h"
#include "physics/BoxCollider.h"
#include "prefs/PrefStore.h"
#include "scene/SceneObject.h"
#include "traffic/Car.h"
#include "traffic/Crossroad.h"
#include "traffic/TrafficCensus.h"

namespace vb::test {
namespace {

constexpr float kFrameSeconds = 1.0f / 60;
constexpr const char* kFirstDealerShop = "shop_1";
constexpr int kFirstDealerTemplates = 3;
// Boxes that share less than this along an axis only touch (units).
constexpr float kTouch = 0.05f;

// A car's box seen from above: centre and half extents along its own right and forward axes.
struct Footprint {
    Vec2 centre{0}, right{0}, forward{0};
    float halfWidth = 0, halfLength = 0;
};

Footprint FootprintOf(const Car& car) {
    const SceneObject& o = car.Object();
    Footprint f;
    const BoxCollider* box = o.GetComponent<BoxCollider>();
    // A car without a box is treated as one of zero size at its own origin.
    const Vec3 size = box ? box->m_size : Vec3(0);
    const Vec3 centre = o.TransformPoint(box ? box->m_center : Vec3(0));
    const Vec3 r = o.Right(), fw = o.Forward();
    f.centre = {centre.x, centre.z};
    // The tiny offset keeps normalize from dividing by zero when an axis points straight up and
    // its flat projection vanishes; the result is then plain x here and plain z for the forward
    // axis.
    f.right = glm::normalize(Vec2(r.x, r.z) + Vec2(1e-9f, 0));
    f.forward = glm::normalize(Vec2(fw.x, fw.z) + Vec2(0, 1e-9f));
    // Trimmed on both sides: a box 1.6 wide counts as 1.5, with a half width of 0.75.
    f.halfWidth = size.x / 2 - kTouch;
    f.halfLength = size.z / 2 - kTouch;
    return f;
}

// Half the length of the rectangle's shadow on a unit axis. For half extents 0.75 and 1.95 this
// gives 0.75 along its right axis and about 1.91 at 45 degrees.
float Reach(const Footprint& f, const Vec2& axis) {
    return f.halfWidth * std::abs(glm::dot(f.right, axis)) +
           f.halfLength * std::abs(glm::dot(f.forward, axis));
}

// Separating axes of two rectangles: their four edge directions.
bool Overlap(const Footprint& a, const Footprint& b) {
    const Vec2 d = b.centre - a.centre;
    // One axis on which the centres lie further apart than both shadows reach proves a gap, so the
    // search stops there. Opposite edges are parallel, so two directions per rectangle are enough.
    for (const Vec2& axis : {a.right, a.forward, b.right, b.forward})
        if (std::abs(glm::dot(d, axis)) > Reach(a, axis) + Reach(b, axis)) return false;
    return true;
}

// The save of a player with `streetsOpen` streets and `carsBought` cars, written by a game of its own.
// "car (state 3, cr_1_0 > cr_1_1 > cr_2_1) at (42.4, 39.6)"
std::string Describe(const Car& car) {
    // A car may lack a previous, current or next crossroad; a null one prints as "-".
    auto name = [](const Crossroad* c) { return c ? c->Object().Name() : std::string("-"); };
    const Vec3 p = car.Object().Position();
    return fmt::format("{} (state {}, {} > {} > {}) at ({:.1f}, {:.1f})", car.Object().Name(),
                       static_cast<int>(car.m_carState), name(car.PrefCr()), name(car.CurCr()),
                       name(car.NextCr()), p.x, p.z);
}

// Fills the save for PlayStreets. The writer world lives only as long as this call, so it is gone
// before the game session is made.
void WriteSave(const SoakSetup& setup, const std::filesystem::path& folder) {
    World writer;
    PrefStore& prefs = PrefStore::Instance();
    prefs.Open(folder);
    prefs.SetInt("road_index", setup.streetsOpen);
    for (int i = 0; i < kFirstDealerTemplates; ++i) {
        // Even shares, with the remainder going one each to the first templates: 30 cars give 10,
        // 10, 10 and 32 give 11, 11, 10.
        const int share =
            setup.carsBought / kFirstDealerTemplates + (i < setup.carsBought % kFirstDealerTemplates);
        prefs.SetInt(fmt::format("{}_{}", kFirstDealerShop, i), share);
    }
    prefs.Save();
}

}  // namespace

SoakResult PlayStreets(const SoakSetup& setup, const std::filesystem::path& saveFolder) {
    SoakResult result;
    WriteSave(setup, saveFolder);
    RunOptions options;
    options.headless = true;
    options.saveDir = saveFolder.string();
    options.seed = setup.seed;
    GameSession session(options);
    // The early return leaves started false, which tells a failed start from a run without
    // overlaps.
    if (!session.Start(/*silent=*/true)) return result;
    result.started = true;
    World& world = session.GetWorld();

    std::map<std::pair<const Car*, const Car*>, double> together;  // seconds each pair has overlapped
    // Rounded, because 1/60 is not exact in binary and truncation could lose a frame; 180 s make
    // 10800 frames.
    const long frames = std::lround(setup.seconds / kFrameSeconds);
    std::vector<const Car*> cars;
    std::vector<Footprint> boxes;
    for (long frame = 0; frame < frames; ++frame) {
        world.Frame(kFrameSeconds);
        cars.clear();
        boxes.clear();
        for (const Car* c : world.FindObjectsOfType<Car>())
            if (c->InTraffic()) cars.push_back(c), boxes.push_back(FootprintOf(*c));
        for (size_t i = 0; i < cars.size(); ++i)
            for (size_t j = i + 1; j < cars.size(); ++j) {
                // The key follows the order in which the world lists the cars, so a pair's time
                // carries over between frames as long as that order holds.
                const std::pair key{cars[i], cars[j]};
                if (!Overlap(boxes[i], boxes[j])) {
                    // The next contact of this pair starts again from zero.
                    together.erase(key);
                    continue;
                }
                double& t = together[key];
                const bool wasShort = t <= kOverlapSeconds;
                t += kFrameSeconds;
                result.longestOverlap = std::max(result.longestOverlap, t);
                // Goes on only in the frame in which the time passes kOverlapSeconds, so a stretch
                // of 2 s adds one overlap and not one for each later frame. The longest stretch is
                // updated before this, so it covers short contacts too.
                if (!wasShort || t <= kOverlapSeconds) continue;
                ++result.overlaps;
                if (result.firstOverlap.empty())
                    result.firstOverlap = fmt::format("{} and {} after {:.1f} s", Describe(*cars[i]),
                                                      Describe(*cars[j]), world.Time().timeDouble());
            }
    }
    const TrafficCensus census = CountTraffic(world);
    result.cars = census.cars;
    result.stalled = census.stalled;
    // Read before Finish and only at the end, so the text names the cars standing still at that
    // moment.
    for (const Car* c : world.FindObjectsOfType<Car>())
        if (c->InTraffic() && c->SecondsStill() >= kStallSeconds) result.stalledCars += Describe(*c) + "; ";
    session.Finish();
    return result;
}

}  // namespace vb::test
