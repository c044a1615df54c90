#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BuildingTestWorld.h"
#include "fx/EffectProc.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "navigation/NavMeshObstacle.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"

namespace vb::test {
namespace {

// A row of `n` bricks along the game's z axis (the file's y), alternating colours 1 and 2 so that every
// brick is a box of its own in a mesh part.
std::vector<VoxVoxel> Striped(int n) {
    std::vector<VoxVoxel> out;
    for (int i = 0; i < n; ++i)
        out.push_back({0, static_cast<uint8_t>(i), 0, static_cast<uint8_t>(1 + i % 2)});
    return out;
}

size_t PartCount(const VoxObject& b) {
    const SceneObject* parts = b.Object().FindChild("MESH_PARTS");
    return parts ? parts->ChildCount() : 0;
}

const Mesh& PartMesh(const VoxObject& b, size_t i) {
    return *b.Object().FindChild("MESH_PARTS")->Child(i)->GetComponent<MeshFilter>()->GetMesh();
}

using VoxObjectTest = BuildingWorld;

TEST_F(VoxObjectTest, ADeliveryBecomesOnePartWithABoxPerRun) {
    // Along z: three bricks of colour 2, a gap, one of colour 2, one of colour 3.
    WriteModel("Vox/row.vox", 1, 6, 1,
               {{0, 0, 0, 2}, {0, 1, 0, 2}, {0, 2, 0, 2}, {0, 4, 0, 2}, {0, 5, 0, 3}});
    VoxObject& b = MakeBuilding("house", "Vox/row.vox", "g-row");
    b.StartBuild();
    EXPECT_TRUE(b.BuildingInProcess());
    EXPECT_EQ(b.AddBrick(4), 4);
    ASSERT_EQ(PartCount(b), 1u);
    const SceneObject* part = Parts(b)->Child(0);
    EXPECT_EQ(part->Name(), "mesh_");
    EXPECT_TRUE(part->GetComponent<MeshRenderer>());
    // The row of three is one box, the brick after the gap another, the change of colour the third.
    EXPECT_EQ(PartMesh(b, 0).VertexCount(), 40u);
    EXPECT_EQ(b.AddBrick(1), 1);
    EXPECT_TRUE(b.IsCompleted());
    EXPECT_EQ(b.GetVoxels(), 5);
}

TEST_F(VoxObjectTest, ARequestAsksForCountTimesTheFactorButAtLeastOneBrick) {
    WriteModel("Vox/row.vox", 1, 20, 1, Striped(20));
    struct Case {
        int count;
        float factor;
        int laid;
    };
    const Case cases[] = {{0, 1, 1},    {1, 1, 1},    {-3, 1, 1},  {5, 1, 5},
                          {3, 1.5f, 4}, {2, 0.9f, 1}, {1, 0.5f, 1}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "AddBrick(" << c.count << ") with factor " << c.factor);
        VoxObject& b = MakeBuilding("house", "Vox/row.vox", "g-factor-" + std::to_string(n++));
        b.m_addBrickFactor = c.factor;
        b.StartBuild();
        EXPECT_EQ(b.AddBrick(c.count), c.laid);
        EXPECT_EQ(b.GetVoxels(), c.laid);
        EXPECT_EQ(PartMesh(b, 0).VertexCount(), 20u * static_cast<size_t>(c.laid));
    }
}

TEST_F(VoxObjectTest, FromLevelSixteenPartsAreMadeEverySecondDelivery) {
    WriteModel("Vox/row.vox", 1, 40, 1, Striped(40));
    struct Case {
        int level;
        std::vector<size_t> parts;    // after each delivery of 5
        std::vector<size_t> pending;  // bricks waiting for a part after each delivery
    };
    const Case cases[] = {
        {15, {1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 0, 0, 0, 0, 0, 0}},
        // The first part and the last always at once; between them every second delivery.
        {16, {1, 1, 2, 2, 3, 3, 4, 5}, {0, 5, 0, 5, 0, 5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        Stats::Instance().SetLevel(c.level);
        VoxObject& b = MakeBuilding("house", "Vox/row.vox", "g-level-" + std::to_string(c.level));
        b.StartBuild();
        for (size_t d = 0; d < c.parts.size(); ++d) {
            EXPECT_EQ(b.AddBrick(5), 5) << "delivery " << d + 1;
            EXPECT_EQ(b.IsCompleted(), d + 1 == c.parts.size()) << "delivery " << d + 1;
            if (d + 1 < c.parts.size()) {
                EXPECT_EQ(PartCount(b), c.parts[d]) << "delivery " << d + 1;
            }
            EXPECT_EQ(b.units.size(), c.pending[d]) << "delivery " << d + 1;
            EXPECT_EQ(b.m_meshCounter, static_cast<int>(c.parts[d])) << "delivery " << d + 1;
        }
    }
    // At level 16 the third delivery's part holds the bricks of the second and third.
    Stats::Instance().SetLevel(16);
    VoxObject& b = MakeBuilding("house", "Vox/row.vox", "g-level-check");
    b.StartBuild();
    for (int d = 0; d < 3; ++d) b.AddBrick(5);
    EXPECT_EQ(PartMesh(b, 1).VertexCount(), 20u * 10);
}

TEST_F(VoxObjectTest, ProgressIsSavedAtMostOncePerSecondAndAlwaysOnCompletion) {
    WriteModel("Vox/row.vox", 1, 20, 1, Striped(20));
    VoxObject& b = MakeBuilding("house", "Vox/row.vox", "g-save");
    b.StartBuild();
    struct Step {
        double at;  // seconds since start
        int stored;
    };
    // Starting at 0, the first second writes nothing; then one write per second carries the newest count.
    const Step steps[] = {{0.5, 0}, {1.2, 2}, {1.5, 2}, {2.0, 2}, {2.3, 5}};
    for (const Step& s : steps) {
        RunUntil(s.at);
        b.AddBrick(1);
        EXPECT_EQ(Stored("g-save"), s.stored) << "at " << s.at << " s";
    }
    EXPECT_EQ(b.AddBrick(100), 15);  // only what was still missing
    EXPECT_EQ(Stored("g-save"), 20);
    EXPECT_TRUE(b.IsCompleted());
}

TEST_F(VoxObjectTest, ARestartRestoresTheSavedBricksAsOnePartWithoutDropIn) {
    WriteModel("Vox/block.vox", 10, 10, 5, Box(10, 10, 5, 4));
    for (float factor : {1.0f, 1.5f}) {
        SCOPED_TRACE(testing::Message() << "factor " << factor);
        Restart();
        const std::string guid = "g-restore-" + std::to_string(factor);
        {
            VoxObject& b = MakeBuilding("house", "Vox/block.vox", guid);
            b.m_addBrickFactor = factor;
            EXPECT_FALSE(b.Load());
            b.StartBuild();
            RunUntil(1.5);
            if (factor == 1.0f) {
                b.AddBrick(137);
            } else {
                b.AddBrick(91);  // 136 bricks
                RunUntil(2.7);
                b.AddBrick(1);
            }
            ASSERT_EQ(Stored(guid), 137);
        }
        // The restore lays exactly the stored count, whatever the factor.
        Restart();
        VoxObject& b = MakeBuilding("house", "Vox/block.vox", guid);
        b.m_addBrickFactor = factor;
        EXPECT_FALSE(b.Load());
        EXPECT_EQ(b.GetVoxels(), 137);
        EXPECT_EQ(b.GetTotalVoxels(), 500);
        EXPECT_TRUE(b.BuildingInProcess());
        ASSERT_EQ(PartCount(b), 1u);
        EXPECT_TRUE(b.units.empty());
        const SceneObject* part = Parts(b)->Child(0);
        EXPECT_EQ(part->LocalPosition(), kVec3Zero);
        EXPECT_FALSE(part->GetComponent<EffectProc>());
        EXPECT_EQ(Stored(guid), 137);
    }
}

TEST_F(VoxObjectTest, PartsDropInOnlyAfterTheFirstThreeSeconds) {
    WriteModel("Vox/row.vox", 1, 20, 1, Striped(20));
    VoxObject& b = MakeBuilding("house", "Vox/row.vox", "g-drop");
    b.StartBuild();
    RunUntil(2.9);
    b.AddBrick(1);
    const SceneObject* early = Parts(b)->Child(0);
    EXPECT_EQ(early->LocalPosition(), kVec3Zero);
    EXPECT_FALSE(early->GetComponent<EffectProc>());
    RunUntil(3.1);
    b.AddBrick(1);
    SceneObject* late = Parts(b)->Child(1);
    EXPECT_EQ(late->LocalPosition(), Vec3(0, 0.5f, 0));
    ASSERT_TRUE(late->GetComponent<EffectProc>());
    EXPECT_TRUE(late->GetComponent<EffectProc>()->HasEffects());
    RunUntil(3.5, 0.05f);
    EXPECT_NEAR(glm::length(late->LocalPosition()), 0.0f, 1e-5f);
}

TEST_F(VoxObjectTest, CompletionInPlayShowsTheFinishedFormAndRunsReactionsInHierarchyOrder) {
    WriteModel("Vox/small.vox", 2, 2, 1, Box(2, 2, 1, 5));
    VoxObject& b = MakeBuilding("house", "Vox/small.vox", "g-done");
    SceneObject& o = b.Object();
    AddRecorder(o, "self");
    SceneObject& first = world->CreateObject("first", &o);
    AddRecorder(first, "first");
    AddRecorder(world->CreateObject("nested", &first), "nested");
    SceneObject& off = world->CreateObject("off", &o);
    AddRecorder(off, "off");
    off.SetActive(false);
    AddRecorder(world->CreateObject("disabled", &o), "disabled").SetEnabled(false);
    AddRecorder(world->CreateObject("last", &o), "last");

    b.StartBuild();
    EXPECT_EQ(b.AddBrick(3), 3);
    EXPECT_EQ(b.AddBrick(3), 1);  // the last brick only
    EXPECT_EQ(calls,
              (std::vector<std::string>{"self:Execute", "first:Execute", "nested:Execute", "last:Execute"}));
    EXPECT_EQ(Stored("g-done"), 4);
    EXPECT_EQ(b.GetVoxels(), 4);
    EXPECT_TRUE(b.IsCompleted());
    EXPECT_FALSE(b.BuildingInProcess());
    EXPECT_FALSE(b.Loader()->HasGrid());
    EXPECT_TRUE(o.FindChild("SOLID"));
    const auto* obstacle = o.GetComponent<NavMeshObstacle>();
    ASSERT_TRUE(obstacle);
    EXPECT_EQ(obstacle->m_size, Vec3(4, 2, 6) * 0.9f);
    // The box keeps the collider's bottom on the ground (a tall building must still carve the ground).
    EXPECT_NEAR(glm::distance(obstacle->m_center, Vec3(0, 0.9f, 0)), 0, 1e-5);
    world->FlushDestroyed();
    EXPECT_FALSE(Parts(b));
    EXPECT_FALSE(b.m_meshBuilds);
    // A finished building takes no more bricks and does not complete twice.
    EXPECT_EQ(b.AddBrick(3), 0);
    EXPECT_EQ(calls.size(), 4u);
}

// A count past the total (the model lost bricks in a content update) is complete too, and restored as a
// building found complete, not completed in play.
TEST_F(VoxObjectTest, ABuildingStoredCompleteShowsItsFinishedFormAtStartUp) {
    for (int stored : {4, 9}) {
        SCOPED_TRACE(testing::Message() << stored << " bricks stored of 4");
        Restart();
        calls.clear();
        WriteModel("Vox/small.vox", 2, 2, 1, Box(2, 2, 1, 5));
        PrefStore::Instance().SetInt("g-stored", stored);
        VoxObject& b = MakeBuilding("house", "Vox/small.vox", "g-stored");
        AddRecorder(b.Object(), "self");
        EXPECT_TRUE(b.IsCompleted());
        EXPECT_TRUE(b.Load());
        EXPECT_EQ(calls, (std::vector<std::string>{"self:ExecuteComplited"}));
        EXPECT_EQ(b.GetVoxels(), 4);
        EXPECT_FALSE(b.Loader()->HasGrid());  // no voxel is loaded
        EXPECT_FALSE(Parts(b));
        const SceneObject* solid = b.Object().FindChild("SOLID");
        ASSERT_TRUE(solid);
        // Where the bricks stood: posCore - (s/2, s/2, s/2), its bottom on the building's origin.
        EXPECT_EQ(solid->LocalPosition(), Vec3(-0.25f, 0, -0.25f));
        ASSERT_TRUE(b.Object().GetComponent<NavMeshObstacle>());
        EXPECT_EQ(b.Object().GetComponent<NavMeshObstacle>()->m_size, Vec3(4, 2, 6) * 0.9f);
        EXPECT_EQ(b.AddBrick(1), 0);
    }
}

TEST_F(VoxObjectTest, WithoutABrickCountABuildingIsNeverComplete) {
    LogCapture log;
    VoxObject& b = MakeBuilding("house", "Vox/missing.vox", "g-none");
    EXPECT_EQ(b.GetTotalVoxels(), 0);
    EXPECT_FALSE(b.IsCompleted());
    EXPECT_TRUE(log.Contains("No TotalVoxels Data"));
    b.StartBuild();
    EXPECT_EQ(b.AddBrick(5), 0);
    EXPECT_FALSE(b.Load());
    EXPECT_EQ(Stored("g-none"), 0);
    EXPECT_FALSE(b.Object().FindChild("SOLID"));
}

// A model that is missing or broken after an update gives no bricks: the building keeps its stored count,
// says so once, and lays nothing, instead of starting again from zero.
TEST_F(VoxObjectTest, ABrokenModelKeepsTheStoredBricks) {
    struct Case {
        const char* name;
        const char* bytes;  // null: the file is gone
        const char* says;
    };
    const Case cases[] = {
        {"missing", nullptr, "VOX file missing (Vox/block.vox)"},
        {"not a model", "this is not a model", "Invalid VOX file, magic number mismatch"},
        {"cut short", "VOX \x96\0\0\0MAIN", "Vox/block.vox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        WriteModel("Vox/block.vox", 10, 10, 5, Box(10, 10, 5, 4));
        VoxObject& b = MakeBuilding("house", "Vox/block.vox", "g-broken");
        Stats::Instance().SetParam("g-broken", 137);
        if (c.bytes)
            std::ofstream(Assets() / "Vox/block.vox", std::ios::binary | std::ios::trunc) << c.bytes;
        else
            std::filesystem::remove(Assets() / "Vox/block.vox");
        LogCapture log;
        EXPECT_FALSE(b.Load());
        for (int i = 0; i < 3; ++i) EXPECT_EQ(b.AddBrick(5), 0);
        RunUntil(3);
        EXPECT_EQ(b.AddBrick(5), 0);
        EXPECT_EQ(Stored("g-broken"), 137);
        EXPECT_EQ(b.GetVoxels(), 137);
        EXPECT_TRUE(log.Contains(c.says));
        EXPECT_TRUE(
            log.Contains("house: its model gives no bricks; the building keeps its 137 stored bricks"));
        EXPECT_EQ(log.Count(LogLevel::Error), 2) << "the model's error and the building's, once each";
    }
}

TEST_F(VoxObjectTest, ABuildingLoadsItsGridOnce) {
    WriteModel("Vox/small.vox", 2, 2, 1, Box(2, 2, 1, 5));
    VoxObject& b = MakeBuilding("house", "Vox/small.vox", "g-load");
    int called = 0;
    EXPECT_TRUE(b.LoadCache([&] { ++called; }));  // no cache: the model is read now, the callback comes later
    EXPECT_FALSE(b.LoadCache([&] { ++called; }));
    world->Frame(0.02f);
    world->Frame(0.02f);
    EXPECT_EQ(called, 1);
    b.StartBuild();  // the grid is there already
    EXPECT_TRUE(b.BuildingInProcess());
    EXPECT_EQ(b.AddBrick(1), 1);
    EXPECT_EQ(b.GetVoxels(), 1);
}

TEST_F(VoxObjectTest, TheCrewStandsAtTheEdgeOnTheTrucksSideAndWalksInsideTheFootprint) {
    WriteModel("Vox/small.vox", 2, 2, 1, Box(2, 2, 1, 5));
    VoxObject& b = MakeBuilding("house", "Vox/small.vox", "g-crew");
    b.Object().SetPosition({10, 0, 5});  // collider 4 x 2 x 6 around (10, 1, 5)
    const float r = std::sqrt(4.0f * 4 + 6 * 6) / 2;
    struct Case {
        Vec3 truck, expected;
    };
    const Case cases[] = {
        {{20, 0, 5}, {10 + r, 0, 5}},
        {{10, 3, -20},
         {10, 0, 5 - r * 25 / std::sqrt(25.0f * 25 + 9)}},  // the height counts in the direction
        {{10, 0, 5}, {10, 0, 5}},                           // no direction: the building itself
    };
    for (const Case& c : cases) {
        const Vec3 p = b.GetPointOutsideCollider(c.truck);
        EXPECT_NEAR(glm::distance(p, c.expected), 0.0f, 1e-4f)
            << c.truck.x << " " << c.truck.y << " " << c.truck.z;
    }
    for (int i = 0; i < 200; ++i) {
        const Vec3 p = b.GetRandomPos();
        ASSERT_TRUE(p.x >= 8 && p.x <= 12 && p.z >= 2 && p.z <= 8 && p.y == 0) << p.x << " " << p.z;
    }
    EXPECT_EQ(b.GetSpawnPoint(), nullptr);
    SceneObject& child = world->CreateObject("SpawnPoint", &b.Object());
    EXPECT_EQ(b.GetSpawnPoint(), &child);
    SceneObject& set = world->CreateObject("gate");
    b.m_spawnPoint = &set;
    EXPECT_EQ(b.GetSpawnPoint(), &set);
}

}  // namespace
}  // namespace vb::test
