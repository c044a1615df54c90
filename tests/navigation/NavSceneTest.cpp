/*
 * Loads a small yard from scene text and checks that its ground, building and agent carry the
 * values written there, that the agent then walks round the building, and that a debug picture of
 * the same yard holds its parts. The scene has to be loaded before objects are looked up by name,
 * and the agent needs frames to move.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "NavTestScene.h"
#include "log/Log.h"
#include "navigation/NavDebugSvg.h"
#include "scenefile/SceneFile.h"

namespace vb {
namespace {

using NavSceneTest = NavTestScene;

// The building covers x from -3 to 3 and z from -5 to 5, across the worker's line at z = 1, so the
// worker has to go round. Its centre at y = 2 with a height of 4 puts its foot on the ground.
constexpr const char* kScene = R"({
  "objects": [
    { "name": "ground", "components": [ { "type": "NavGround", "m_min": [-20, -15], "m_max": [20, 15],
        "m_agentRadius": 0.3, "m_agentHeight": 1.6, "m_maxClimb": 0.3, "m_cellSize": 0.2, "m_cellHeight": 0.1,
        "m_tileSize": 40, "m_maxAgents": 16, "m_maxObstacles": 64 } ] },
    { "name": "building", "position": [0, 0, 0],
      "components": [ { "type": "NavMeshObstacle", "m_center": [0, 2, 0], "m_size": [6, 4, 10] } ] },
    { "name": "worker", "position": [-10, 0, 1],
      "components": [ { "type": "NavAgent", "m_speed": 5, "m_acceleration": 20, "m_angularSpeed": 720,
                        "m_stoppingDistance": 0.25, "m_radius": 0.3, "m_height": 1.5, "m_isStopped": false } ] }
  ]
})";

TEST_F(NavSceneTest, SceneFilesAuthorGroundObstaclesAndAgents) {
    LoadResult r = LoadSceneText(world, kScene, "yard.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    NavAgent* worker = world.Find("worker")->GetComponent<NavAgent>();
    ASSERT_TRUE(worker);
    EXPECT_FLOAT_EQ(worker->speed(), 5);
    EXPECT_FLOAT_EQ(worker->acceleration(), 20);
    EXPECT_FLOAT_EQ(worker->angularSpeed(), 720);
    EXPECT_FLOAT_EQ(worker->stoppingDistance(), 0.25f);
    EXPECT_FLOAT_EQ(worker->radius(), 0.3f);
    EXPECT_FALSE(worker->isStopped());
    EXPECT_EQ(world.Find("ground")->GetComponent<NavGround>()->m_tileSize, 40);
    EXPECT_EQ(world.Find("building")->GetComponent<NavMeshObstacle>()->m_size, Vec3(6, 4, 10));

    ASSERT_TRUE(worker->SetDestination({10, 0, 1}));
    // RunUntil gives infinity when time runs out, which fails the comparison. The straight 20
    // units at speed 5 would take 4 seconds, so 10 leaves time for the detour.
    EXPECT_LT(RunUntil(10, [&] { return worker->remainingDistance() <= 0.25f && !worker->pathPending(); }),
              10);
    EXPECT_NEAR(worker->Object().Position().x, 10, 0.3f);

    const Json dumped = DumpObject(*world.Find("worker"));
    EXPECT_EQ(dumped["components"][0]["m_speed"], 5);
    EXPECT_EQ(dumped["components"][0]["type"], "NavAgent");
}

TEST_F(NavSceneTest, DebugPictureShowsMeshObstaclesAndPaths) {
    ASSERT_TRUE(LoadSceneText(world, kScene, "yard.json").ok);
    MakeObstacle("shed", {12, 1, -8}, {3, 2, 4}, 30);
    NavAgent& lost = MakeAgent("lost", {60, 0, 0});
    NavAgent* worker = world.Find("worker")->GetComponent<NavAgent>();
    ASSERT_TRUE(worker->SetDestination({14, 0, 2}));
    // Half a second at speed 5 covers at most 2.5 units, so the worker still has a path to draw.
    Run(0.5f);
    const NavPath extra = Nav().CalculatePath({-15, 0, -10}, {15, 0, 10});
    const std::string file = (std::filesystem::path(::testing::TempDir()) / "nav_debug.svg").string();
    ASSERT_TRUE(WriteNavDebugSvg(Nav(), file, {extra}));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    EXPECT_GT(svg.size(), 2000u);
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("class=\"walkable\""), std::string::npos);
    EXPECT_NE(svg.find("<polyline fill=\"none\" stroke=\"#2e7d32\""),
              std::string::npos);                       // the worker's path
    EXPECT_NE(svg.find("#ff9800"), std::string::npos);  // the lost agent
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    (void)lost;

    LogCapture log;
    // The path leads through a regular file as if it were a folder, so the write has to fail.
    EXPECT_FALSE(WriteNavDebugSvg(Nav(), (std::filesystem::path(file) / "no" / "such.svg").string()));
    EXPECT_TRUE(log.Contains("WriteNavDebugSvg: cannot write"));
}

}  // namespace
}  // namespace vb
