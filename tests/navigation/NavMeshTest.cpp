/*
 * Checks how box obstacles cut holes in a walkable mesh, and how path and point queries answer
 * over it. Tests lay a ground, place boxes and query, and several then move or destroy the boxes
 * and query again. A moved or switched obstacle is expected to show in the next query without a
 * frame, while a destroyed one gets a frame to go. Messages are read through a LogCapture, which
 * has to exist before the call that logs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "NavTestScene.h"
#include "log/Log.h"

namespace vb {
namespace {

using NavMeshTest = NavTestScene;

// Turns the offset from the box's centre back by its yaw (radians), so a turned box can be tested
// against plain half extents. With a yaw of 90 degrees an offset of (0, 0, 3) becomes lx = -3, lz
// = 0 and is held against halfExtents.x. Height is ignored, and a point exactly on a side counts
// as outside.
bool InsideBox(const NavBox& b, const Vec3& p) {
    const Vec3 d = p - b.center;
    const float lx = d.x * std::cos(b.yaw) - d.z * std::sin(b.yaw);
    const float lz = d.x * std::sin(b.yaw) + d.z * std::cos(b.yaw);
    return std::abs(lx) < b.halfExtents.x && std::abs(lz) < b.halfExtents.z;
}

// Whether any point of the path (sampled every 5 cm) lies inside the box on the ground.
bool PathEnters(const NavPath& path, const NavBox& box) {
    // A path with fewer than two corners gives false, so callers have to check first that a path
    // was found.
    for (size_t i = 1; i < path.corners.size(); ++i) {
        const Vec3 a = path.corners[i - 1], b = path.corners[i];
        // The added 1 keeps samples at most 5 cm apart and the count above zero when two corners
        // coincide, as it is divided by below. A leg of 0.12 gives 2 + 1 = 3 steps of 0.04.
        const int steps = static_cast<int>(glm::distance(a, b) / 0.05f) + 1;
        for (int s = 0; s <= steps; ++s)
            if (InsideBox(box, Lerp(a, b, static_cast<float>(s) / static_cast<float>(steps)))) return true;
    }
    return false;
}

TEST_F(NavMeshTest, PathGoesAroundAnObstacleWhileItIsThere) {
    MakeGround();
    const Vec3 from(-10, 0, 0), to(10, 0, 0);
    NavPath open = Nav().CalculatePath(from, to);
    ASSERT_TRUE(open.found);
    EXPECT_FALSE(open.partial);
    ASSERT_EQ(open.corners.size(), 2u);
    EXPECT_NEAR(open.Length(), 20, 0.1);

    NavMeshObstacle& wall = MakeObstacle("wall", {0, 1, 0}, {4, 2, 12});
    NavPath around = Nav().CalculatePath(from, to);
    ASSERT_TRUE(around.found);
    EXPECT_GT(around.corners.size(), 2u);
    EXPECT_FALSE(PathEnters(around, wall.WorldBox()));
    // Around the end of a wall reaching 6 units each way, and kept an agent radius away from it.
    EXPECT_GT(around.Length(), 2 * std::hypot(10.0f, 6.0f));
    // The wall ends at z = 6. The point at 6.2 is bare ground but within the agent radius of 0.4,
    // so an agent's centre may not stand there; 7 is clear of both.
    EXPECT_FALSE(Walkable({0, 0, 0}));
    EXPECT_FALSE(Walkable({0, 0, 6.2f}));
    EXPECT_TRUE(Walkable({0, 0, 7}));
    EXPECT_GT(Nav().CarvedPieceCount(), 0);

    // Switched off, moved away and back, then destroyed.
    wall.Object().SetActive(false);
    // No frame runs between the change and the query, so the query itself has to take the change
    // in. The piece count is read after it.
    EXPECT_EQ(Nav().CalculatePath(from, to).corners.size(), 2u);
    EXPECT_EQ(Nav().CarvedPieceCount(), 0);
    wall.Object().SetActive(true);
    wall.Object().SetPosition({0, 1, 14});
    EXPECT_EQ(Nav().CalculatePath(from, to).corners.size(), 2u);
    EXPECT_FALSE(Walkable({0, 0, 14}));
    EXPECT_TRUE(Walkable({0, 0, 0}));
    wall.Object().SetPosition({0, 1, 0});
    EXPECT_GT(Nav().CalculatePath(from, to).corners.size(), 2u);
    world.Destroy(&wall.Object());
    world.Frame(kDt);
    EXPECT_EQ(Nav().CalculatePath(from, to).corners.size(), 2u);
    EXPECT_EQ(Nav().CarvedPieceCount(), 0);
    EXPECT_TRUE(Walkable({0, 0, 0}));
}

TEST_F(NavMeshTest, BoxesCarveAllTheyCoverWhateverTheirSizeAndTurn) {
    struct Case {
        const char* what;
        Vec3 center;
        Vec3 size;
        float yawDegrees;
    };
    // Tiles are 8 units: the large box spans 16 tiles, more than one obstacle of the tile cache may touch.
    const Case cases[] = {
        {"small", {3, 1, -4}, {1, 2, 1}, 0},
        {"large", {0, 1, 0}, {30, 4, 30}, 0},
        {"turned 30", {2, 1, 3}, {16, 2, 1.5f}, 30},
        {"turned 90", {-3, 1, 2}, {12, 2, 1}, 90},
        {"turned 135", {0, 1, 0}, {20, 2, 2}, 135},
        {"hovering low", {5, 2, 5}, {3, 1, 3}, 0},
        {"larger than the ground", {0, 1, 0}, {900, 2, 900}, 20},
    };
    for (const Case& c : cases) {
        World w;
        NavGround& g = w.CreateObject("ground").AddComponent<NavGround>();
        g.m_min = {-20, -20};
        g.m_max = {20, 20};
        g.m_tileSize = 32;
        SceneObject& o = w.CreateObject("box");
        o.SetPosition(c.center);
        o.SetRotation(EulerDegrees({0, c.yawDegrees, 0}));
        NavMeshObstacle& box = o.AddComponent<NavMeshObstacle>();
        box.m_size = c.size;
        NavigationWorld& nav = NavigationWorld::Of(w);
        nav.Sync();
        const NavBox b = box.WorldBox();
        // The box's own x and z axes in world space, the reverse of the turn in InsideBox. At 90
        // degrees ax is (0, 0, -1) and az is (1, 0, 0).
        const Vec3 ax(std::cos(b.yaw), 0, -std::sin(b.yaw)), az(std::sin(b.yaw), 0, std::cos(b.yaw));
        // A ground-level point in box terms: fx and fz are fractions of the half extents, and out
        // pushes the point past the side. With a half extent of 0.5, at(1, 0, 0.8) lies 1.3 from
        // the centre along ax.
        auto at = [&](float fx, float fz, float out) {
            return Vec3(b.center.x, 0, b.center.z) + ax * (fx * (b.halfExtents.x + out)) +
                   az * (fz * (b.halfExtents.z + out));
        };
        auto walkable = [&](Vec3 p) {
            // A sample may snap to mesh up to 0.5 away, so a hit alone would also accept a carved
            // point near an edge.
            const NavHit hit = nav.SamplePosition(p, 0.5f);
            return hit.hit && glm::length(Vec2(hit.position.x - p.x, hit.position.z - p.z)) < 0.05f;
        };
        for (float fx : {-0.9f, 0.0f, 0.9f})
            for (float fz : {-0.9f, 0.0f, 0.9f})
                EXPECT_FALSE(walkable(at(fx, fz, 0))) << c.what << " " << fx << "," << fz;
        // Beyond the agent radius (0.4) and a cell, the ground is walkable again (where it is on the ground).
        for (Vec3 p : {at(1, 0, 0.8f), at(-1, 0, 0.8f), at(0, 1, 0.8f), at(0, -1, 0.8f)})
            if (std::abs(p.x) < 19 && std::abs(p.z) < 19) {
                // Points within a unit of the ground's edge are skipped, as the mesh keeps back
                // from it. For the 900-unit box that skips all four, so there only carving and
                // freeing are checked.
                EXPECT_TRUE(walkable(p)) << c.what;
            }
        w.Destroy(&o);
        w.Frame(kDt);
        EXPECT_EQ(nav.CarvedPieceCount(), 0) << c.what;
        EXPECT_TRUE(walkable({b.center.x, 0, b.center.z})) << c.what;
    }
}

TEST_F(NavMeshTest, ManyObstaclesAtOnceAreAllCarvedAndAllFreed) {
    MakeGround();
    // More requests than the tile cache queues, touching more tiles than it rebuilds in one go.
    std::vector<NavMeshObstacle*> boxes;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 10; ++j)
            boxes.push_back(&MakeObstacle("b", {-17.0f + 3 * i, 1, -16.0f + 3.5f * j}, {0.8f, 2, 0.8f}));
    world.Frame(kDt);
    // The product with (1, 0, 1) drops the centre from y = 1 to the ground. From y = 1 the sample
    // distance of 0.5 would not reach the mesh, and the check would pass without any carving.
    for (NavMeshObstacle* b : boxes) EXPECT_FALSE(Walkable(b->WorldBox().center * Vec3(1, 0, 1)));
    EXPECT_TRUE(Walkable({-15.5f, 0, -14.25f}));
    for (NavMeshObstacle* b : boxes) world.Destroy(&b->Object());
    world.Frame(kDt);
    EXPECT_EQ(Nav().CarvedPieceCount(), 0);
    EXPECT_TRUE(Walkable({-17, 0, -16}));
}

TEST_F(NavMeshTest, BadQueriesLogAndFindNothing) {
    MakeGround();
    // A closed pen around (10, 10): reachable from nowhere outside it.
    MakeObstacle("pen_w", {6.5f, 1, 10}, {1, 2, 8});
    // The walls cover 6 to 7 and 13 to 14 and are 8 long, so they overlap at the corners and leave
    // no gap. The middle stays walkable, which makes the goal a point on the mesh that no path
    // reaches.
    MakeObstacle("pen_e", {13.5f, 1, 10}, {1, 2, 8});
    MakeObstacle("pen_s", {10, 1, 6.5f}, {8, 2, 1});
    MakeObstacle("pen_n", {10, 1, 13.5f}, {8, 2, 1});
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        Vec3 from, to;
        bool partial;
        const char* log;
    };
    const Case cases[] = {
        {"start off the mesh",
         {60, 0, 60},
         {0, 0, 0},
         false,
         "the start (60.00, 0.00, 60.00) is off the navigation mesh"},
        {"start below the ground", {0, -5, 0}, {5, 0, 0}, false, "is off the navigation mesh"},
        {"goal far off the mesh",
         {0, 0, 0},
         {80, 0, 0},
         false,
         "the goal (80.00, 0.00, 0.00) is off the navigation mesh"},
        {"goal inside the pen", {-10, 0, -10}, {10, 0, 10}, true, "no complete path to (10.00, 0.00, 10.00)"},
        {"not a number", {nan, 0, 0}, {0, 0, 0}, false, "a point is not finite"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const NavPath p = Nav().CalculatePath(c.from, c.to);
        EXPECT_FALSE(p.found) << c.what;
        EXPECT_EQ(p.partial, c.partial) << c.what;
        EXPECT_EQ(p.corners.empty(), !c.partial) << c.what;
        EXPECT_TRUE(log.Contains(c.log)) << c.what;
    }
    // The partial path stops outside the pen, as close to the goal as the mesh allows.
    const NavPath partial = Nav().CalculatePath({-10, 0, -10}, {10, 0, 10});
    ASSERT_FALSE(partial.corners.empty());
    // The pen's outer side is 4 from the goal and the agent radius adds 0.4, so the end should be
    // about 4.4 away. Anything nearer than 3 would be inside the walls.
    EXPECT_LT(glm::distance(partial.corners.back(), Vec3(10, 0, 10)), 5.0f);
    EXPECT_GT(glm::distance(partial.corners.back(), Vec3(10, 0, 10)), 3.0f);

    LogCapture log;
    EXPECT_FALSE(Nav().SamplePosition({0, 0, 40}, 2).hit);
    EXPECT_FALSE(Nav().SamplePosition({0, 0, 0}, -1).hit);
    EXPECT_TRUE(log.Contains("SamplePosition: the point is not finite or the distance -1 is not positive"));
    const NavHit near = Nav().SamplePosition({0, 0.5f, 20.5f}, 2);
    ASSERT_TRUE(near.hit);
    EXPECT_LT(near.position.z, 20);
}

TEST_F(NavMeshTest, ObstacleTouchingNoTileCarvesNothingAndLeaksNothing) {
    MakeGround();
    LogCapture log;
    NavMeshObstacle& far = MakeObstacle("far", {100, 1, 100}, {4, 2, 4});
    NavMeshObstacle& above = MakeObstacle("above", {0, 10, 0}, {4, 2, 4});
    MakeObstacle("flat", {5, 1, 5}, {4, 0, 4});
    world.Frame(kDt);
    EXPECT_TRUE(log.Contains(
        "NavMeshObstacle 'far' at (100.00, 1.00, 100.00) touches no tile of the navigation mesh"));
    EXPECT_TRUE(log.Contains("NavMeshObstacle 'above' at (0.00, 10.00, 0.00) touches no tile"));
    EXPECT_TRUE(
        log.Contains("NavMeshObstacle 'flat': its box (size 4.00, 0.00, 4.00) is empty, huge or not finite"));
    EXPECT_FALSE(far.IsCarving());
    EXPECT_EQ(Nav().CarvedPieceCount(), 0);
    EXPECT_TRUE(Walkable({0, 0, 0}));
    EXPECT_TRUE(Walkable({5, 0, 5}));
    world.Frame(kDt);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);  // said once, not every frame

    far.Object().SetPosition({10, 1, 10});  // onto the ground: now it carves, and is freed when it goes
    world.Frame(kDt);
    EXPECT_TRUE(far.IsCarving());
    EXPECT_FALSE(Walkable({10, 0, 10}));
    world.Destroy(&far.Object());
    world.Destroy(&above.Object());
    world.Frame(kDt);
    EXPECT_EQ(Nav().CarvedPieceCount(), 0);
}

TEST_F(NavMeshTest, WithoutAUsableGroundThereIsNoMeshAndQueriesSaySo) {
    {
        // The inner scope ends this capture, so the error count of 1 further down leaves out the
        // messages logged here.
        LogCapture log;
        EXPECT_FALSE(Nav().Build());
        EXPECT_TRUE(log.Contains("no NavGround in the scene"));
        EXPECT_FALSE(Nav().CalculatePath({0, 0, 0}, {1, 0, 1}).partial);
        EXPECT_TRUE(log.Contains("CalculatePath: there is no navigation mesh"));
        world.Frame(kDt);
    }
    NavGround& g = MakeGround({5, 5}, {-5, 10});
    LogCapture log;
    world.Frame(kDt);
    world.Frame(kDt);
    EXPECT_FALSE(Nav().IsBuilt());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);  // one try per ground, not one per frame
    EXPECT_TRUE(log.Contains("cannot build the navigation mesh: the ground's m_max must lie beyond m_min"));
    g.m_min = {-5, -5};
    g.m_max = {5, 10};
    EXPECT_TRUE(Nav().Build());
    EXPECT_TRUE(Nav().CalculatePath({0, 0, 0}, {2, 0, 8}).found);

    SceneObject& second = world.CreateObject("second");
    second.AddComponent<NavGround>();
    EXPECT_TRUE(log.Contains("a second NavGround 'second' is ignored: the scene's ground is 'ground'"));
    world.Destroy(&g.Object());
    world.Frame(kDt);
    // The ignored ground does not take over: with the first one gone there is no mesh, though
    // 'second' is still in the scene.
    EXPECT_FALSE(Nav().IsBuilt());
    EXPECT_TRUE(Nav().WalkablePolygons().empty());
}

}  // namespace
}  // namespace vb
