/*
 * Checks how SpawnObject, ChildOnOff and DisableColliderNavmesh react to Execute, ExecuteComplited
 * and Disable. Some tests call these directly on a bare object, others finish a small building and
 * let its completion, or a Load after a restart, run the reaction. Spawned copies hang below the
 * reaction's object, so results are read by counting children. Restart replaces the World but
 * keeps the save folder: objects must be made again, stored brick counts carry over.
 */
#include <gtest/gtest.h>

#include "BuildingTestWorld.h"
#include "navigation/NavMeshObstacle.h"
#include "scenefile/SceneFile.h"
#include "voxel/ChildOnOff.h"
#include "voxel/DisableColliderNavmesh.h"
#include "voxel/SpawnObject.h"

namespace vb::test {
namespace {

class Reactions : public BuildingWorld {
protected:
    // The template library belongs to the World, so the template is added again after a Restart,
    // while spawners in one World share it. Its position is not zero, which lets a test tell
    // whether a copy stands at the spawner. A life of 0 keeps the copy for good.
    SpawnObject& MakeSpawner(SceneObject& o, SpawnObject::SpawnType type, float life) {
        auto& lib = world->Service<TemplateLibrary>();
        if (!lib.Find("Fountain"))
            lib.Add("Fountain", "test", Json{{"name", "fountain"}, {"position", {5, 0, 0}}});
        SpawnObject& s = o.AddComponent<SpawnObject>();
        s.m_spawnType = type;
        s.m_object = TemplateRef{"Fountain", lib.Find("Fountain")};
        s.m_timeToDestoy = life;
        return s;
    }
    // Goes by the name in the template, not its library key. A destroyed copy can stay in the
    // child list until the flush, hence the IsDestroyed check.
    static size_t Copies(const SceneObject& o) {
        size_t n = 0;
        for (const auto& c : o.Children()) n += c->Name() == "fountain" && !c->IsDestroyed();
        return n;
    }
};

TEST_F(Reactions, EachSpawnTypeSpawnsOnItsOwnCalls) {
    struct Case {
        int type;
        size_t onExecute, onExecuteComplited, onDisable;
    };
    // Completion in play spawns whatever the type.
    const Case cases[] = {{0, 1, 1, 0}, {1, 1, 0, 0}, {2, 1, 0, 1}, {3, 1, 1, 0}, {4, 1, 0, 1}};
    // The table holds what a single call adds, while the checks compare running totals: type 2
    // gives 1 after Execute, still 1 after ExecuteComplited and 2 after Disable. A new object per
    // case starts the count at zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SpawnType " << c.type);
        SceneObject& o = world->CreateObject("spawner");
        SpawnObject& s = MakeSpawner(o, static_cast<SpawnObject::SpawnType>(c.type), 0);
        s.Execute();
        EXPECT_EQ(Copies(o), c.onExecute);
        s.ExecuteComplited();
        EXPECT_EQ(Copies(o), c.onExecute + c.onExecuteComplited);
        s.Disable();
        EXPECT_EQ(Copies(o), c.onExecute + c.onExecuteComplited + c.onDisable);
    }
}

TEST_F(Reactions, ACopyLivesItsTimeOrForGood) {
    SceneObject& o = world->CreateObject("spawner");
    SpawnObject& lasting = MakeSpawner(o, SpawnObject::SpawnType::OnComplete, 0);
    SpawnObject& brief = MakeSpawner(o, SpawnObject::SpawnType::OnComplete, 10);
    EXPECT_EQ(SpawnObject().m_timeToDestoy, 10.0f);
    SceneObject* kept = lasting.Spawn();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->LocalPosition(), kVec3Zero);  // at the reaction's object, not where the template says
    brief.Spawn();
    EXPECT_EQ(Copies(o), 2u);
    // Frames step by 0.1 s, so 9.9 falls just before the brief copy's end at 10 s, and 10.3 leaves
    // a few frames of slack after it.
    RunUntil(9.9);
    EXPECT_EQ(Copies(o), 2u);
    o.SetActive(false);  // the timer belongs to the copy, not to the reaction
    RunUntil(10.3);
    EXPECT_EQ(Copies(o), 1u);
    RunUntil(30);
    EXPECT_EQ(Copies(o), 1u);
}

TEST_F(Reactions, ChildOnOffSwitchesTheDirectChildren) {
    SceneObject& o = world->CreateObject("lights");
    SceneObject& a = world->CreateObject("a", &o);
    SceneObject& b = world->CreateObject("b", &o);
    SceneObject& grandchild = world->CreateObject("c", &a);
    a.SetActive(false);
    b.SetActive(false);
    grandchild.SetActive(false);
    ChildOnOff& r = o.AddComponent<ChildOnOff>();
    r.Execute();
    EXPECT_TRUE(a.ActiveSelf() && b.ActiveSelf());
    EXPECT_FALSE(grandchild.ActiveSelf());
    r.Disable();
    EXPECT_FALSE(a.ActiveSelf() || b.ActiveSelf());
    r.ExecuteComplited();
    EXPECT_TRUE(a.ActiveSelf() && b.ActiveSelf());
}

TEST_F(Reactions, DisableColliderNavmeshOpensTheSpotForGood) {
    WriteModel("Vox/gate.vox", 2, 2, 1, Box(2, 2, 1, 5));
    VoxObject& b = MakeBuilding("gate", "Vox/gate.vox", "g-gate");
    b.Object().AddComponent<DisableColliderNavmesh>();
    b.StartBuild();
    // The model has 4 bricks, so a request for 10 finishes it in one delivery.
    b.AddBrick(10);
    EXPECT_TRUE(b.IsCompleted());
    world->FlushDestroyed();
    // The obstacle the completion made is gone again, and so is the collider.
    EXPECT_FALSE(b.Object().GetComponent<NavMeshObstacle>());
    EXPECT_FALSE(b.Object().GetComponent<BoxCollider>());
    b.Object().GetComponent<DisableColliderNavmesh>()->Disable();
    EXPECT_FALSE(b.Object().GetComponent<BoxCollider>());
}

TEST_F(Reactions, CompletionSpawnsInPlayAndOnlySomeTypesSpawnAgainAtEveryStart) {
    WriteModel("Vox/small.vox", 2, 2, 1, Box(2, 2, 1, 5));
    for (auto type : {SpawnObject::SpawnType::OnEnable, SpawnObject::SpawnType::OnComplete}) {
        SCOPED_TRACE(testing::Message() << "SpawnType " << static_cast<int>(type));
        // The save folder outlives Restart, so the types need separate guids: with a shared one,
        // the second building would be found stored complete with 4 bricks and would not complete
        // in play.
        const std::string guid = "g-spawn-" + std::to_string(static_cast<int>(type));
        Restart();
        VoxObject& b = MakeBuilding("fountain_square", "Vox/small.vox", guid);
        MakeSpawner(b.Object(), type, 0);
        b.StartBuild();
        b.AddBrick(4);
        ASSERT_TRUE(b.IsCompleted());
        EXPECT_EQ(Copies(b.Object()), 1u);
        for (int start = 0; start < 2; ++start) {
            Restart();
            VoxObject& again = MakeBuilding("fountain_square", "Vox/small.vox", guid);
            MakeSpawner(again.Object(), type, 0);
            ASSERT_TRUE(again.Load());
            EXPECT_EQ(Copies(again.Object()), type == SpawnObject::SpawnType::OnEnable ? 1u : 0u);
        }
    }
}

}  // namespace
}  // namespace vb::test
