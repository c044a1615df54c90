// Pedestrians: the paths each walk kind takes, pauses, and the group's walkers appearing on completion
// and vanishing when the building is switched off.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "crew/Walker.h"
#include "crew/WalkersHeap.h"
#include "fx/EffectProc.h"
#include "log/Log.h"
#include "render/Animator.h"
#include "render/RegisterRenderComponents.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "scenefile/SceneFile.h"

namespace vb {
namespace {

// One sixty-fourth is exact in binary, so adding up frames gives exact times and 64 steps make one
// second.
constexpr float kFrame = 1.0f / 64.0f;  // s
const Vec3 kHouse{5, 0, 5};             // the path points are placed relative to the house

// Describes one street. The defaults give a loop of legs 10, 10 and about 14.1 units long, so at 2
// units/s the legs take 5, 5 and about 7.1 s.
struct PathSpec {
    WalkersType type = WalkersType::loop;
    float speed = 2.0f;
    float delay = 0.0f;
    int amount = 1;
    // A, B, C by default: 10 units east, then 10 north, then back diagonally.
    std::vector<Vec3> points{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
};

// A house with a walking group and its path, and two walker templates.
class Street {
public:
    // The component types are registered before the scene text is loaded, because the text refers
    // to them by type name. The path points are added to the parsed JSON as children of "path", in
    // the order of the spec.
    explicit Street(const PathSpec& spec) {
        RegisterRenderComponents();
        RegisterFxComponents();
        RegisterPedestrianComponents();
        nlohmann::json scene = nlohmann::json::parse(R"({
          "templates": {
            "Walker": { "name": "walker", "components": [ { "type": "Walker", "m_animator": "#./body" } ],
                        "children": [ { "name": "body", "components": [ { "type": "Animator" } ] } ] },
            "Runner": { "template": "@Walker", "name": "runner" }
          },
          "objects": [ { "name": "house", "position": [5, 0, 5], "children": [ { "name": "path" } ] } ] })");
        nlohmann::json& path = scene["objects"][0]["children"][0];
        // A spec may hold at most five points, one for each name here.
        const char* names[] = {"A", "B", "C", "D", "E"};
        for (size_t i = 0; i < spec.points.size(); ++i)
            path["children"].push_back(
                {{"name", names[i]}, {"position", {spec.points[i].x, spec.points[i].y, spec.points[i].z}}});
        // The outer braces make an array with one component object in it, and each inner pair
        // becomes a key with its value. The walk kind is written as its number.
        scene["objects"][0]["components"] = {{{"type", "WalkersHeap"},
                                              {"m_walkersType", static_cast<int>(spec.type)},
                                              {"m_path", "#house/path"},
                                              {"m_walkersPref", {"@Walker", "@Runner"}},
                                              {"m_amount", spec.amount},
                                              {"m_speed", spec.speed},
                                              {"m_delay", spec.delay}}};
        const LoadResult r = LoadSceneText(world, scene.dump(), "street.json");
        // The ASSERT macros return from the function and cannot be used in a constructor, so a
        // failed load is reported here with its first error.
        EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
        house = world.Find("house");
        heap = house->GetComponent<WalkersHeap>();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Frame(kFrame);
    }
    // Needs at least one walker, so the group must have been activated first; otherwise at()
    // throws.
    Walker& First() { return *heap->m_walkers.at(0).get(); }
    // The current index names the point the walker is heading for, not the one it has left.
    static std::string TargetName(const Walker& w) {
        return w.m_points.at(static_cast<size_t>(w.m_curPointIndex))->Name();
    }
    static float AnimSpeed(const Walker& w) { return w.m_animator->GetFloat(Walker::kSpeedParam); }

    World world;
    SceneObject* house = nullptr;
    WalkersHeap* heap = nullptr;
};

// The points a walker heads for, in order, with how close it came to each before turning away.
struct Trip {
    // The first target is noted before any step and a gap only when the target changes, so there
    // is one gap fewer than targets.
    std::vector<std::string> targets;
    std::vector<float> gaps;
};

// Watches the first walker frame by frame and notes each change of target until the wanted number
// of targets is reached. The limit of 64 * 120 frames, two minutes of game time, ends the loop for
// a walker that stops turning; the shorter list then fails the comparison.
Trip Follow(Street& s, size_t legs) {
    Walker& w = s.First();
    Trip trip;
    trip.targets.push_back(Street::TargetName(w));
    Vec3 heading = w.m_points.at(static_cast<size_t>(w.m_curPointIndex))->Position();
    for (int frame = 0; frame < 64 * 120 && trip.targets.size() < legs; ++frame) {
        // Taken before the step, because in the frame of the turn the walker may already have
        // moved towards its next point.
        const Vec3 before = w.Object().Position();
        s.Step();
        const std::string now = Street::TargetName(w);
        if (now != trip.targets.back()) {
            trip.gaps.push_back(glm::length(before - heading));
            trip.targets.push_back(now);
            heading = w.m_points.at(static_cast<size_t>(w.m_curPointIndex))->Position();
        }
    }
    return trip;
}

std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : " ") + s;
    return out;
}

// The walker is created on A, so the first target seen is B. Seven targets are enough to show the
// loop passing from C to A twice, and the ping-pong turning round at both ends without naming an
// end twice in a row.
TEST(Walker, WalksThePathOfItsKind) {
    struct Case {
        const char* name;
        WalkersType type;
        const char* visits;
    };
    const Case cases[] = {
        {"loop", WalkersType::loop, "B C A B C A B"},
        {"ping-pong", WalkersType::ping_pong, "B C B A B C B"},
    };
    for (const Case& c : cases) {
        PathSpec spec;
        spec.type = c.type;
        Street s(spec);
        s.heap->Execute();
        ASSERT_EQ(s.heap->m_walkers.size(), 1u) << c.name;
        const Trip trip = Follow(s, 7);
        EXPECT_EQ(Join(trip.targets), c.visits) << c.name;
        // The next leg starts just short of each point: the eased glide has all but arrived.
        for (float gap : trip.gaps) {
            EXPECT_LT(gap, 0.3f) << c.name;
            EXPECT_GT(gap, 0.0f) << c.name;
        }
    }
}

TEST(Walker, PausesAtEachPointOnlyWithADelay) {
    struct Case {
        const char* name;
        float delay;
        float firstTurn;  // s until the walker heads for C
        float stood;      // s spent standing on the way
    };
    // A leg of 10 units at 2 units/s lasts 5 s; the next step comes 0.5 s early.
    const Case cases[] = {{"no pause", 0, 4.5f, 0}, {"2 s pause", 2, 6.5f, 2}};
    for (const Case& c : cases) {
        PathSpec spec;
        spec.delay = c.delay;
        Street s(spec);
        s.heap->Execute();
        Walker& w = s.First();
        float time = 0;
        float stood = 0;
        float turn = -1;
        Vec3 last = w.Object().Position();
        bool wasStanding = false;
        // If the walker has not turned after 20 s the loop ends with turn still at -1, which fails
        // the time check below.
        while (turn < 0 && time < 20) {
            s.Step();
            time += kFrame;
            const Vec3 now = w.Object().Position();
            // Standing is read from the animation and then compared with the position, so a walker
            // that slides without walking is caught.
            const bool standing = Street::AnimSpeed(w) == 0;
            if (standing) stood += kFrame;
            // The position is compared only from the second standing frame on, since the walker
            // may still have moved in the frame in which it stopped.
            if (!standing) {
                EXPECT_FLOAT_EQ(Street::AnimSpeed(w), Walker::kWalkAnimSpeed) << c.name;
            } else if (wasStanding) {
                EXPECT_EQ(now, last) << c.name << " moves while standing at " << time;
            }
            if (Street::TargetName(w) == "C") turn = time;
            last = now;
            wasStanding = standing;
        }
        // Time is sampled once a frame, hence the tolerance of two frames, about 0.03 s.
        EXPECT_NEAR(turn, c.firstTurn, 2 * kFrame) << c.name;
        EXPECT_NEAR(stood, c.stood, 2 * kFrame) << c.name;
    }
}

// The next step comes 0.5 s before a leg ends, but this leg lasts only 0.4 / 2 = 0.2 s. The step
// is therefore due at once, and a single frame is enough to turn from B to C.
TEST(Walker, ALegShorterThanTheEarlyStepEndsAtOnce) {
    PathSpec spec;
    spec.points = {{0, 0, 0}, {0.4f, 0, 0}, {10, 0, 0}};  // 0.2 s to B
    Street s(spec);
    s.heap->Execute();
    EXPECT_EQ(Street::TargetName(s.First()), "B");
    s.Step();
    EXPECT_EQ(Street::TargetName(s.First()), "C");
}

TEST(Walker, StandersStayAtTheFirstPoint) {
    struct Case {
        const char* name;
        WalkersType type;
        std::vector<Vec3> points;
        bool warns;
    };
    const Case cases[] = {
        {"idle", WalkersType::idle, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, false},
        {"loop on one point", WalkersType::loop, {{3, 0, 0}}, true},
        {"ping-pong on one point", WalkersType::ping_pong, {{3, 0, 0}}, true},
    };
    for (const Case& c : cases) {
        PathSpec spec;
        spec.type = c.type;
        spec.points = c.points;
        Street s(spec);
        // Begins after the scene has loaded, so only warnings from the activation and the ten
        // seconds after it count.
        LogCapture log;
        s.heap->Execute();
        s.Step(64 * 10);
        const Walker& w = s.First();
        EXPECT_EQ(w.Object().Position(), kHouse + c.points[0]) << c.name;
        EXPECT_EQ(Street::AnimSpeed(w), 0) << c.name;
        EXPECT_EQ(w.m_curPointIndex, 0) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Warning) > 0, c.warns) << c.name;
    }
}

// Execute and ExecuteComplited each add m_amount walkers to those already there: 3, then 6.
// Disable empties the list at once, while the objects are looked for one frame later. A new
// activation then starts from nothing and gives 3 again, not 9.
TEST(WalkersHeap, EachActivationAddsAGroupAndDisableRemovesThem) {
    PathSpec spec;
    spec.amount = 3;
    spec.points = {{2, 0, 1}, {10, 0, 0}};
    Street s(spec);
    EXPECT_TRUE(s.heap->m_walkers.empty());

    s.heap->Execute();
    ASSERT_EQ(s.heap->m_walkers.size(), 3u);
    for (const Ref<Walker>& w : s.heap->m_walkers) {
        EXPECT_EQ(w->Object().Parent(), s.house);
        EXPECT_EQ(w->Object().Position(), kHouse + Vec3(2, 0, 1));  // created on the first point
    }
    s.heap->ExecuteComplited();
    EXPECT_EQ(s.heap->m_walkers.size(), 6u);
    s.Step(64);
    EXPECT_EQ(s.world.FindObjectsOfType<Walker>().size(), 6u);

    s.heap->Disable();
    EXPECT_TRUE(s.heap->m_walkers.empty());
    s.Step();
    EXPECT_TRUE(s.world.FindObjectsOfType<Walker>(true).empty());

    s.heap->Execute();
    EXPECT_EQ(s.heap->m_walkers.size(), 3u);
    s.Step();
    EXPECT_EQ(s.world.FindObjectsOfType<Walker>().size(), 3u);
}

// An even pick among two templates gives about 20 runners in 40, with a standard deviation near
// 3.2. The limits lie more than four deviations away, so chance alone hardly ever fails the test,
// while a group made from one template does.
TEST(WalkersHeap, PicksAmongAllItsTemplates) {
    PathSpec spec;
    spec.amount = 40;
    Street s(spec);
    s.heap->Execute();
    int runners = 0;
    for (const Ref<Walker>& w : s.heap->m_walkers) runners += w->Object().Name() == "runner";
    EXPECT_GT(runners, 5);
    EXPECT_LT(runners, 35);
}

}  // namespace
}  // namespace vb
