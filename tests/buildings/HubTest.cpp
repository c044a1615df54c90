#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "BuildingTestWorld.h"
#include "services/OutTo.h"
#include "voxel/VoxObjectHub.h"

namespace vb::test {
namespace {

class Hubs : public BuildingWorld {
protected:
    void SetUp() override {
        BuildingWorld::SetUp();
        WriteModel("Vox/hundred.vox", 10, 10, 1, Box(10, 10, 1, 3));
    }
    // A hub of `n` members of 100 bricks, with a child that carries no building after the first.
    VoxObjectHub& MakeHub(int n) {
        SceneObject& o = world->CreateObject("plaza");
        o.AddComponent<BoxCollider>().m_size = Vec3(10, 2, 10);
        VoxObjectHub& hub = o.AddComponent<VoxObjectHub>();
        members.clear();
        for (int i = 0; i < n; ++i) {
            members.push_back(&MakeBuilding("member", "Vox/hundred.vox", "m" + std::to_string(i), &o));
            if (i == 0) world->CreateObject("lamp", &o);
        }
        return hub;
    }

    std::vector<VoxObject*> members;
};

TEST_F(Hubs, MembersFinishInAnyOrderAndTheHubWithTheLast) {
    std::set<int> firstFinished;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Restart();
        PrefStore::Instance().DeleteAll();
        world->Rand().Seed(seed);
        VoxObjectHub& h = MakeHub(2);
        EXPECT_FALSE(h.Load());
        h.StartBuild();
        EXPECT_TRUE(h.BuildingInProcess());
        int done = -1;
        for (int delivery = 0; delivery < 19; ++delivery) {
            const int before[2] = {members[0]->GetVoxels(), members[1]->GetVoxels()};
            ASSERT_EQ(h.AddBrick(10), 10) << "delivery " << delivery;
            ASSERT_FALSE(h.IsCompleted());
            // One member, picked at random among the unfinished ones, got the whole delivery.
            const int gained[2] = {members[0]->GetVoxels() - before[0], members[1]->GetVoxels() - before[1]};
            EXPECT_EQ(gained[0] + gained[1], 10);
            EXPECT_TRUE(gained[0] == 0 || gained[1] == 0);
            if (done < 0 && (members[0]->IsCompleted() || members[1]->IsCompleted())) {
                done = members[0]->IsCompleted() ? 0 : 1;
                // The finished member left: progress now counts the other one only.
                EXPECT_EQ(h.GetTotalVoxels(), 100);
                EXPECT_EQ(h.GetVoxels(), members[1 - done]->GetVoxels());
                EXPECT_EQ(h.GetSpawnPoint(), members[1 - done]->GetSpawnPoint());
            } else if (done < 0) {
                EXPECT_EQ(h.GetTotalVoxels(), 200);
                EXPECT_EQ(h.GetVoxels(), members[0]->GetVoxels() + members[1]->GetVoxels());
            }
        }
        ASSERT_GE(done, 0);
        firstFinished.insert(done);
        EXPECT_EQ(h.AddBrick(10), 10);
        EXPECT_TRUE(h.IsCompleted());
        EXPECT_EQ(h.GetVoxels(), 0);
        EXPECT_EQ(h.GetTotalVoxels(), 0);
        EXPECT_TRUE(members[0]->Object().FindChild("SOLID") && members[1]->Object().FindChild("SOLID"));
    }
    EXPECT_EQ(firstFinished.size(), 2u) << "either member can be the first to finish";
}

TEST_F(Hubs, ARestartRestoresEachMemberAndKeepsOnlyTheUnfinished) {
    struct Case {
        int storedA, storedB;
        bool complete;
        int voxels, total;
    };
    const Case cases[] = {{100, 100, true, 0, 0}, {100, 37, false, 37, 100}, {0, 0, false, 0, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedA << " and " << c.storedB);
        PrefStore::Instance().SetInt("m0", c.storedA);
        PrefStore::Instance().SetInt("m1", c.storedB);
        PrefStore::Instance().Save();
        Restart();
        VoxObjectHub& h = MakeHub(2);
        EXPECT_EQ(h.Load(), c.complete);
        EXPECT_EQ(h.IsCompleted(), c.complete);
        EXPECT_EQ(h.GetVoxels(), c.voxels);
        EXPECT_EQ(h.GetTotalVoxels(), c.total);
        EXPECT_EQ(h.GetObjGUID(), "");
        EXPECT_EQ(members[0]->Object().FindChild("SOLID") != nullptr, c.storedA == 100);
    }
}

TEST_F(Hubs, TheHubsOwnReactionsRunWithItsLastMember) {
    // Reactions on the hub and on its children that are no members (a showroom, a camera zoom) belong to
    // the hub; each member runs its own.
    VoxObjectHub& h = MakeHub(2);
    AddRecorder(h.Object(), "hub");
    AddRecorder(*h.Object().FindChild("lamp"), "lamp");
    AddRecorder(members[0]->Object(), "m0");
    AddRecorder(members[1]->Object(), "m1");
    EXPECT_FALSE(h.Load());
    h.StartBuild();
    while (!h.IsCompleted()) {
        const bool hubRan = std::find(calls.begin(), calls.end(), "hub:Execute") != calls.end();
        ASSERT_FALSE(hubRan) << "before the last member";
        ASSERT_GT(h.AddBrick(10), 0);
    }
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
              (std::vector<std::string>{"hub:Execute", "lamp:Execute"}));
    // Found complete at the next start: the hub's reactions once more, as for a plain building.
    calls.clear();
    Restart();
    VoxObjectHub& again = MakeHub(2);
    AddRecorder(again.Object(), "hub");
    AddRecorder(members[0]->Object(), "m0");
    EXPECT_TRUE(again.Load());
    EXPECT_EQ(calls, (std::vector<std::string>{"m0:ExecuteComplited", "hub:ExecuteComplited"}));
}

TEST_F(Hubs, AHubWithoutMembersIsCompleteOnceInitialised) {
    SceneObject& o = world->CreateObject("empty");
    VoxObjectHub& h = o.AddComponent<VoxObjectHub>();
    EXPECT_FALSE(h.IsCompleted());
    h.Init();
    EXPECT_TRUE(h.IsCompleted());
    EXPECT_EQ(h.AddBrick(5), 0);
    EXPECT_EQ(h.GetSpawnPoint(), nullptr);
}

// What a hub reports laid is what the player is paid for: a member that finishes passes what it cannot
// take on to the next one, so a large offline grant fills the hub instead of vanishing, and the count
// laid never goes negative when a member leaves the hub's sums.
TEST_F(Hubs, BricksAMemberCannotTakeGoOnToTheNextUntilTheHubIsDone) {
    struct Case {
        const char* name;
        int storedA, storedB;
        int grant;
        int laid;
        bool complete;
    };
    const Case cases[] = {
        {"a delivery that finishes a member", 95, 0, 10, 10, false},
        {"an offline grant larger than one member", 0, 0, 150, 150, false},
        {"an offline grant larger than the hub", 40, 0, 1151, 160, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrefStore::Instance().DeleteAll();
        PrefStore::Instance().SetInt("m0", c.storedA);
        PrefStore::Instance().SetInt("m1", c.storedB);
        PrefStore::Instance().Save();
        Restart();
        VoxObjectHub& h = MakeHub(2);
        h.Load();
        h.StartBuild();
        const int before = members[0]->GetVoxels() + members[1]->GetVoxels();
        EXPECT_EQ(h.AddBrick(c.grant), c.laid);
        EXPECT_EQ(members[0]->GetVoxels() + members[1]->GetVoxels() - before, c.laid);
        EXPECT_EQ(h.IsCompleted(), c.complete);
    }
}

TEST_F(Hubs, TheSceneStartStepClearsTheLoadersOfUnfinishedMembersOnly) {
    PrefStore::Instance().SetInt("m1", 100);
    VoxObjectHub& h = MakeHub(2);
    for (VoxObject* m : members) {
        m->Loader()->LoadVox(false, nullptr);
        m->Loader()->LoadSolid();
    }
    PrepareBuildings(*world);
    EXPECT_FALSE(members[0]->Loader()->HasGrid());
    EXPECT_FALSE(members[0]->Loader()->m_voxSolid);
    EXPECT_TRUE(members[1]->Loader()->HasGrid());
    EXPECT_TRUE(members[1]->Loader()->m_voxSolid);
    EXPECT_EQ(h.m_list.size(), 2u);
    PrepareBuildings(*world);  // once only
    EXPECT_TRUE(members[1]->Loader()->HasGrid());
}

TEST_F(Hubs, MembersLoadInTheBackgroundOneAfterTheOtherAndTheHubCallsBackOnce) {
    OutTo& console = world->CreateObject("console").AddComponent<OutTo>();
    VoxObjectHub& h = MakeHub(3);
    int called = 0, late = 0;
    EXPECT_TRUE(h.LoadCache([&] { ++called; }));
    EXPECT_TRUE(members[0]->m_loading);
    EXPECT_FALSE(members[1]->m_loading);
    // The background chain and the "next building" request may both ask: the second starts nothing.
    EXPECT_FALSE(h.LoadCache([&] { ++late; }));
    for (int frame = 0; frame < 10; ++frame) world->Frame(0.02f);
    EXPECT_TRUE(members[1]->m_loading && members[2]->m_loading);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(late, 0);
    EXPECT_FALSE(h.LoadCache([&] { ++late; }));
    for (int frame = 0; frame < 3; ++frame) world->Frame(0.02f);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(late, 0);
    const std::string lines = console.GetStr(VoxObjectHub::kConsoleChannel);
    EXPECT_NE(lines.find("LOAD START -> plaza"), std::string::npos) << lines;
    EXPECT_NE(lines.find("load compl -----> plaza"), std::string::npos) << lines;
}

TEST_F(Hubs, AHubWhoseMembersAreLoadedAlreadyStartsNothing) {
    VoxObjectHub& h = MakeHub(2);
    h.StartBuild();  // every member fills its grid at once
    int called = 0;
    EXPECT_FALSE(h.LoadCache([&] { ++called; }));
    for (int frame = 0; frame < 3; ++frame) world->Frame(0.02f);
    EXPECT_EQ(called, 0);
}

}  // namespace
}  // namespace vb::test
