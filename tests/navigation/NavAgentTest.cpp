/*
 * Checks how a NavAgent walks, stops, turns and copes with a world that changes around it. Each
 * test makes a ground first, then agents and obstacles, sets a destination and steps the world in
 * frames of kDt, by hand or through Run and RunUntil. The agents read the mesh and crowd of their
 * world, so many checks need a frame between a change and its effect. Refusals are checked twice,
 * by the returned value and by the text in the captured log.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "NavTestScene.h"
#include "log/Log.h"

namespace vb {
namespace {

using NavAgentTest = NavTestScene;

// Leaves height out, because an agent stands on the mesh surface, whose y may differ a little from
// the goal's. Points (0, 3, 0) and (3, 0, 4) are 5 apart here.
float FlatDistance(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

TEST_F(NavAgentTest, ReachesItsDestinationAndStopsWithinTheStoppingDistance) {
    MakeGround();
    NavAgent& agent = MakeAgent("worker", {-10, 0, 0});
    agent.SetStoppingDistance(0.5f);
    const Vec3 goal(10, 0, 4);
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_FLOAT_EQ(agent.destination().x, 10);
    // The remaining distance counts as an arrival only once no path is pending, so a route still
    // being worked out cannot end the run early.
    const float took =
        RunUntil(20, [&] { return !agent.pathPending() && agent.remainingDistance() <= 0.5f; });
    const float straight = glm::distance(Vec3(-10, 0, 0), goal);
    // The straight line is sqrt(20² + 4²), about 20.4, so at least 19.9 units must be walked at no
    // more than full speed. The upper bound adds 1.5 s for getting up to speed.
    EXPECT_GE(took, (straight - 0.5f) / agent.speed());
    EXPECT_LE(took, (straight - 0.5f) / agent.speed() + 1.5f);  // time to speed up, nothing more
    const Vec3 stoppedAt = agent.Object().Position();
    EXPECT_LE(FlatDistance(stoppedAt, goal), 0.5f + 0.01f);
    // The agent may pass the 0.5 ring by up to one frame's travel before it stops, hence the speed
    // * kDt of slack on the near side.
    EXPECT_GE(FlatDistance(stoppedAt, goal), 0.5f - agent.speed() * kDt - 0.01f);
    EXPECT_TRUE(agent.hasPath());
    EXPECT_EQ(agent.velocity(), Vec3(0));
    // It faces where it walked.
    EXPECT_GT(glm::dot(agent.Object().Forward(), glm::normalize(goal - Vec3(-10, 0, 0))), 0.99f);
    Run(2);
    // Compared exactly: a standing agent must not drift at all, not even by a rounding error.
    EXPECT_EQ(agent.Object().Position(), stoppedAt);
    // Asking for the same point again keeps it standing; a new point sends it on.
    EXPECT_TRUE(agent.SetDestination(goal));
    Run(0.5f);
    EXPECT_EQ(agent.Object().Position(), stoppedAt);
    EXPECT_TRUE(agent.SetDestination({10, 0, -4}));
    Run(0.5f);
    EXPECT_GT(FlatDistance(agent.Object().Position(), stoppedAt), 0.5f);
}

TEST_F(NavAgentTest, WalksAroundAnObstacleThatAppearsOnItsWayAndTakesTheShortcutWhenItGoes) {
    MakeGround();
    NavAgent& agent = MakeAgent("worker", {-12, 0, 0});
    const Vec3 goal(12, 0, 0);
    ASSERT_TRUE(agent.SetDestination(goal));
    Run(1);
    // The wall spans x from -1 to 1 and z from -8 to 8, right across the straight route along z =
    // 0.
    NavMeshObstacle& wall = MakeObstacle("wall", {0, 1, 0}, {2, 2, 16});
    const NavBox box = wall.WorldBox();
    bool entered = false;
    float widest = 0;
    // The condition is never true, so this runs the full 4 s and the second function samples every
    // frame. Looking only at the end would miss a brief step into the wall.
    RunUntil(
        4, [] { return false; },
        [&] {
            const Vec3 p = agent.Object().Position();
            // Comparing plain absolute values works because the wall is centred on x = 0 and z =
            // 0.
            entered |= std::abs(p.x) < box.halfExtents.x && std::abs(p.z) < box.halfExtents.z;
            widest = std::max(widest, std::abs(p.z));
        });
    EXPECT_FALSE(entered);
    EXPECT_GT(widest, 3.0f);  // it turned towards an end of the wall
    // A straight route has two corners, its start and its goal, so a third one proves a bend.
    EXPECT_GT(agent.pathCorners().size(), 2u);

    // Gone while the agent is still on its detour: it heads straight for the goal.
    world.Destroy(&wall.Object());
    world.Frame(kDt);
    Run(0.5f);
    EXPECT_EQ(agent.pathCorners().size(), 2u);
    const float took =
        RunUntil(20, [&] { return agent.remainingDistance() <= 0.05f && !agent.pathPending(); });
    EXPECT_LT(took, 20);
    EXPECT_LT(FlatDistance(agent.Object().Position(), goal), 0.1f);
}

TEST_F(NavAgentTest, FollowsAPointThatMovesEveryFrame) {
    MakeGround();
    // The shed covers x from -2 to 2 and z from 3 to 5, between the worker's start and the truck's
    // lane at z = 8.
    MakeObstacle("shed", {0, 1, 4}, {4, 2, 2});
    NavAgent& agent = MakeAgent("worker", {-12, 0, 0});
    agent.SetSpeed(5);
    Vec3 truck(-8, 0, 8);
    bool lostPath = false;
    RunUntil(
        6, [] { return false; },
        [&] {
            truck.x += 2.0f * kDt;  // drives slower than the worker walks
            // Asked anew each frame, which must not keep resetting the walk. In 6 s the truck goes
            // from x = -8 to 4, while a worker at speed 5 can cover up to 30 units and so has time
            // to catch up.
            ASSERT_TRUE(agent.SetDestination(truck));
            // Collected over all frames: a single one with neither a path nor a pending request
            // counts as lost.
            lostPath |= !agent.hasPath() && !agent.pathPending();
        });
    EXPECT_FALSE(lostPath);
    EXPECT_LT(FlatDistance(agent.Object().Position(), truck), 1.0f);
}

TEST_F(NavAgentTest, StoppedAgentStandsStillKeepsItsPathAndResumes) {
    MakeGround();
    NavAgent& agent = MakeAgent("worker", {-10, 0, 0});
    ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
    Run(1);
    agent.SetStopped(true);
    // One frame lets the stop take effect before the position is noted, so the comparison after it
    // can be exact.
    world.Frame(kDt);
    const Vec3 at = agent.Object().Position();
    Run(1);
    EXPECT_EQ(agent.Object().Position(), at);
    EXPECT_EQ(agent.velocity(), Vec3(0));
    EXPECT_TRUE(agent.hasPath());
    agent.SetStopped(false);
    // No new destination is given, so arriving shows that the kept path is enough to go on.
    EXPECT_LT(RunUntil(10, [&] { return agent.remainingDistance() <= 0.05f; }), 10);
    EXPECT_LT(FlatDistance(agent.Object().Position(), {10, 0, 0}), 0.1f);
}

TEST_F(NavAgentTest, TurnsTowardsItsMotionAtItsAngularSpeed) {
    MakeGround();
    NavAgent& agent = MakeAgent("worker", {0, 0, 0});  // faces +z
    agent.SetAngularSpeed(90);
    ASSERT_TRUE(agent.SetDestination({15, 0, 0}));
    Quat last = agent.Object().Rotation();
    float largestStep = 0;
    RunUntil(
        0.5f, [] { return false; },
        [&] {
            // The largest turn between two frames exposes a sudden snap that the angle at the end
            // would hide.
            largestStep = std::max(largestStep, Angle(last, agent.Object().Rotation()));
            last = agent.Object().Rotation();
        });
    EXPECT_LE(largestStep, 90 * kDt + 0.01f);
    // Half a second at 90 degrees per second is 45 degrees of the quarter turn from +z to +x. The
    // extra second below leaves time to finish it.
    EXPECT_NEAR(Angle(kQuatIdentity, agent.Object().Rotation()), 45, 5);
    Run(1);
    EXPECT_GT(agent.Object().Forward().x, 0.999f);
}

TEST_F(NavAgentTest, MovedByHandOrWarpedItWalksOnFromThere) {
    MakeGround();
    NavAgent& agent = MakeAgent("worker", {-10, 0, 0});
    ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
    Run(0.5f);
    agent.Object().SetPosition({0, 0, 8});
    world.Frame(kDt);
    // The agent must stay near where it was put instead of being pulled back to its old track, and
    // then reach the old destination without being asked again.
    EXPECT_LT(FlatDistance(agent.Object().Position(), {0, 0, 8}), 0.2f);
    EXPECT_LT(RunUntil(10, [&] { return agent.remainingDistance() <= 0.05f; }), 10);

    ASSERT_TRUE(agent.Warp({-5, 1.5f, -5}));  // onto the ground below
    EXPECT_EQ(agent.Object().Position().x, -5);
    EXPECT_NEAR(agent.Object().Position().y, 0, 0.25f);
    LogCapture log;
    // A warp that finds no ground returns false and changes nothing: the agent keeps its place on
    // the mesh at x = -5.
    EXPECT_FALSE(agent.Warp({60, 0, 0}));
    EXPECT_TRUE(log.Contains("no walkable point near (60.00, 0.00, 0.00) to warp to"));
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_EQ(agent.Object().Position().x, -5);
}

TEST_F(NavAgentTest, AgentOffTheMeshSaysSoStaysAndJoinsOnceMovedOntoIt) {
    MakeGround();
    LogCapture log;
    NavAgent& agent = MakeAgent("lost", {50, 0, 50});
    Run(0.5f);
    EXPECT_TRUE(log.Contains("NavAgent 'lost' at (50.00, 0.00, 50.00) is off the navigation mesh"));
    // Counted after half a second of frames, so the warning is said once and not every frame. The
    // check comes before SetDestination, which logs a message of its own.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.SetDestination({0, 0, 0}));
    EXPECT_TRUE(log.Contains("SetDestination but the agent is off the navigation mesh"));
    EXPECT_EQ(agent.Object().Position(), Vec3(50, 0, 50));
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), 0);

    agent.Object().SetPosition({5, 0, 5});
    world.Frame(kDt);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.SetDestination({0, 0, 0}));
    const NavAgent& other = MakeAgent("nan", {0, 0, 0});
    EXPECT_FALSE(const_cast<NavAgent&>(other).SetDestination({std::nanf(""), 0, 0}));
    EXPECT_TRUE(log.Contains("NavAgent 'nan': SetDestination to a point that is not finite"));
    EXPECT_FALSE(agent.SetDestination({0, 0, 60}));
    EXPECT_TRUE(log.Contains("no walkable point near the destination (0.00, 0.00, 60.00)"));
    // A refused destination leaves the distance infinite, so a test such as remainingDistance() <=
    // 0.05f cannot take it for an arrival. The agent off the mesh above reported 0 instead.
    EXPECT_TRUE(std::isinf(agent.remainingDistance()));
}

TEST_F(NavAgentTest, AgentBeyondTheCrowdsRoomSaysSoAndJoinsWhenThereIsRoom) {
    // Set before the agents are made. The first one then takes the only place and the second has
    // to wait.
    MakeGround().m_maxAgents = 1;
    NavAgent& first = MakeAgent("first", {0, 0, 0});
    LogCapture log;
    NavAgent& second = MakeAgent("second", {2, 0, 0});
    Run(0.2f);
    EXPECT_TRUE(first.isOnNavMesh());
    EXPECT_FALSE(second.isOnNavMesh());
    EXPECT_TRUE(log.Contains("NavAgent 'second': the crowd is full (1 agents, the NavGround's m_maxAgents)"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    world.Destroy(&first.Object());
    world.Frame(kDt);
    // The second agent joins by itself once the place is free; it is not made again.
    EXPECT_TRUE(second.SetDestination({5, 0, 0}));
}

// Counts from a scene file get limits the game can live with: a crowd of 600 million is cut to a size
// the game allocates, a ground a billion units wide is refused with a message that counts right.
TEST_F(NavAgentTest, CountsFromTheSceneStayWithinWhatTheGameCanAllocate) {
    MakeGround().m_maxAgents = 600000000;
    LogCapture log;
    NavAgent& agent = MakeAgent("walker", {0, 0, 0});
    Run(0.2f);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(log.Contains("m_maxAgents of 600000000 is not a crowd size the game can move; using 4096"));

    World wide;
    NavGround& ground = wide.CreateObject("ground").AddComponent<NavGround>();
    // 2e9 units at a cell size of 0.01 would be 2e11 cells on a side, more than a 32-bit count can
    // hold.
    ground.m_min = {-1e9f, -1e9f};
    ground.m_max = {1e9f, 1e9f};
    ground.m_cellSize = 0.01f;
    EXPECT_FALSE(NavigationWorld::Of(wide).Build());
    EXPECT_TRUE(log.Contains("the ground is more than 100000 units on a side"));
}

TEST_F(NavAgentTest, ObstaclesOverAgentsAndTheirGoalsPushThemToTheNearestWalkablePoint) {
    MakeGround();
    NavAgent& standing = MakeAgent("standing", {0, 0, -0.5f});
    NavAgent& walker = MakeAgent("walker", {-12, 0, 6});
    // Puts both agents on the mesh before the building appears over one of them.
    world.Frame(kDt);
    MakeObstacle("building", {0, 1, 0}, {3, 2, 3});
    ASSERT_TRUE(walker.SetDestination({0.5f, 0, 1.2f}));  // inside the building: it walks to its edge
    world.Frame(kDt);
    EXPECT_TRUE(standing.isOnNavMesh());
    EXPECT_TRUE(Walkable(standing.Object().Position()));
    // The building reaches 1.5 units each way from the origin. From z = -0.5 the nearest edge is
    // the one at z = -1.5, only 1 unit away, so the agent must come out on that side.
    EXPECT_LT(standing.Object().Position().z, -1.5f);
    EXPECT_LT(RunUntil(15, [&] { return walker.remainingDistance() <= 0.05f; }), 15);
    const Vec3 p = walker.Object().Position();
    // The goal at (0.5, 1.2) lies 0.3 from the edge at z = 1.5 and 1 from the one at x = 1.5, so
    // the walker ends beyond the z edge with x unchanged.
    EXPECT_NEAR(p.x, 0.5f, 0.1f);
    EXPECT_GT(p.z, 1.5f);
    EXPECT_LT(p.z, 2.5f);
}

TEST_F(NavAgentTest, AgentsKeepTheirDestinationsOverARebuildAndGoAwayCleanly) {
    MakeGround();
    NavAgent& a = MakeAgent("a", {-10, 0, -2});
    NavAgent& b = MakeAgent("b", {-10, 0, 2});
    ASSERT_TRUE(a.SetDestination({10, 0, -2}));
    ASSERT_TRUE(b.SetDestination({10, 0, 2}));
    Run(1);
    ASSERT_TRUE(Nav().Build());
    // Right after the rebuild the route may still be in the making, so either state will do;
    // having neither would mean the destination was lost.
    EXPECT_TRUE(a.pathPending() || a.hasPath());
    // Removed in mid-walk, so the run that follows also shows that the other agent is not
    // disturbed.
    world.Destroy(&b.Object());
    EXPECT_LT(RunUntil(15, [&] { return a.remainingDistance() <= 0.05f && !a.pathPending(); }), 15);
    EXPECT_EQ(Nav().Agents().size(), 1u);
    a.SetEnabled(false);
    // Disabling takes the agent off the list at once, with no frame in between, and from then on
    // it refuses destinations.
    EXPECT_TRUE(Nav().Agents().empty());
    EXPECT_FALSE(a.SetDestination({0, 0, 0}));
}

}  // namespace
}  // namespace vb
