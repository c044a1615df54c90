// The flow controller: start-up, progress, completion and the road button, as the city sees them.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "game/GameKeys.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "services/AnalyticsSdks.h"
#include "services/SoundsMan.h"
#include "traffic/RoadProc.h"
#include "ui/BuildClick.h"
#include "ui/wndGameWin.h"
#include "voxel/VoxObjectHub.h"

namespace vb::test {
namespace {

class GameFlow : public FlowTest {
protected:
    // Stores laid-brick counts for the three buildings of ThreeBuildings (total 10 each).
    void Store(std::initializer_list<int> bricks, bool roadFlag = false) {
        PrefStore& store = PrefStore::Instance();
        int i = 1;
        for (int n : bricks) store.SetInt("guid-b" + std::to_string(i++), n);
        if (roadFlag) store.SetInt(kRoadButtonKey, 1);
        store.Save();
    }
    // Lays bricks on the current building the way a worker's delivery reports them.
    void Deliver(int bricks) {
        IVoxObject* vox = Flow().m_currObj.get();
        ASSERT_NE(vox, nullptr);
        if (vox->AddBrick(bricks) > 0 && vox->IsCompleted())
            Flow().onBuildingComplete(vox);
        else
            Flow().onBuilding(vox);
    }
    int EngineEvents(std::string_view name) const {
        int n = 0;
        for (const auto& e : AnalyticsSdks::Instance().EngineEvents()) n += e.name == name;
        return n;
    }
};

TEST_F(GameFlow, AFreshGameStartsTheFirstBuildingAndCachesTheSecondTwoSecondsLater) {
    Load(ThreeBuildings());
    EXPECT_EQ(Flow().m_currObj.get(), &Building("b1"));
    EXPECT_EQ(Flow().GetIndexBuilding(), 1);
    EXPECT_EQ(Hud().LevelText(), "Building 1");
    EXPECT_TRUE(Flow().BuildInProgress());
    EXPECT_EQ(EngineEvents("LEVEL_START"), 1);
    EXPECT_EQ(Crew().m_curVoxObj.get(), &Building("b1"));
    EXPECT_EQ(Workers().size(), 1u);  // Stats.workers starts at 1
    EXPECT_FALSE(Hud().RoadBtnVisible());

    // Starting a building lets the background loader run on by itself; 2 s later it is told to begin
    // again with the building after the current one.
    Run(1.9f);
    const int b2Asked = Building("b2").loadCaches, b3Asked = Building("b3").loadCaches;
    Run(0.2f);
    EXPECT_EQ(Building("b2").loadCaches, b2Asked + 1);
    EXPECT_EQ(Building("b3").loadCaches, b3Asked);
    EXPECT_EQ(Building("b1").loadCaches, 0);
}

// The start-up pass loads finished buildings from the front and stops at the first unfinished one, which
// becomes current whatever comes after it.
struct StartCase {
    const char* name;
    std::vector<int> stored;  // laid bricks of b1, b2, b3 (of 10)
    int current;              // expected level number
    std::vector<int> loads;   // Load() calls per building
    int voxels;               // bricks of the current building after start-up
};

class StartUp : public GameFlow, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartUp, PicksTheFirstUnfinishedBuilding) {
    const StartCase& c = GetParam();
    PrefStore& store = PrefStore::Instance();
    for (size_t i = 0; i < c.stored.size(); ++i) store.SetInt("guid-b" + std::to_string(i + 1), c.stored[i]);
    Load(ThreeBuildings());
    EXPECT_EQ(Flow().GetIndexBuilding(), c.current);
    for (size_t i = 0; i < c.loads.size(); ++i)
        EXPECT_EQ(Building("b" + std::to_string(i + 1)).loads, c.loads[i]) << "b" << i + 1;
    ASSERT_NE(Flow().m_currObj.get(), nullptr);
    EXPECT_EQ(Flow().m_currObj->GetVoxels(), c.voxels);
    EXPECT_EQ(Hud().LevelText(), "Building " + std::to_string(c.current));
    // The bar shows the restored progress before the next delivery comes.
    EXPECT_FLOAT_EQ(Hud().LevelBar(), static_cast<float>(c.voxels) / Flow().m_currObj->GetTotalVoxels());
}

INSTANTIATE_TEST_SUITE_P(Stored, StartUp,
                         ::testing::Values(StartCase{"fresh", {0, 0, 0}, 1, {1, 0, 0}, 0},
                                           StartCase{"firstDone", {10, 0, 0}, 2, {1, 1, 0}, 0},
                                           StartCase{"secondHalfway", {10, 5, 0}, 2, {1, 1, 0}, 5},
                                           StartCase{"onlyTheMiddleDone", {0, 10, 0}, 1, {1, 0, 0}, 0},
                                           StartCase{"twoDone", {10, 10, 3}, 3, {1, 1, 1}, 3},
                                           // The finished city keeps its last building.
                                           StartCase{"allDone", {10, 10, 10}, 3, {1, 1, 1}, 10}),
                         CaseName());

TEST_F(GameFlow, DeliveriesFillTheBarAndTheLastOneRunsTheCompletionSequence) {
    LogCapture log;
    Load(ThreeBuildings());
    Deliver(4);
    EXPECT_FLOAT_EQ(Hud().LevelBar(), 0.4f);
    Deliver(6);

    EXPECT_TRUE(log.Contains("Building is Complited b1"));
    EXPECT_EQ(EngineEvents("LEVEL_COMPL"), 1);
    EXPECT_EQ(Stats::Instance().level(), 1);
    EXPECT_TRUE(PrefStore::Instance().HasKey(kRoadButtonKey));
    EXPECT_FALSE(Flow().BuildInProgress());
    EXPECT_TRUE(Crew().m_stopBuilding);
    // The building stretches up and settles.
    Run(0.2f);
    EXPECT_GT(Building("b1").Object().LocalScale().y, 1.1f);
    // The win window and the road button come 2 s later.
    EXPECT_FALSE(Hud().RoadBtnVisible());
    ASSERT_NE(wndGameWin::Instance(), nullptr);
    EXPECT_FALSE(wndGameWin::Instance()->IsVisible());
    Run(1.9f);
    EXPECT_TRUE(Hud().RoadBtnVisible());
    EXPECT_TRUE(wndGameWin::Instance()->IsVisible());
    EXPECT_EQ(wndGameWin::Instance()->m_level, 1);
    EXPECT_FLOAT_EQ(Building("b1").Object().LocalScale().y, 1.0f);

    Flow().OnRoadBulding();
    EXPECT_FALSE(PrefStore::Instance().HasKey(kRoadButtonKey));
    EXPECT_FALSE(Hud().RoadBtnVisible());
    EXPECT_EQ(PrefStore::Instance().GetInt(RoadProc::kRoadIndexKey), 1);
    EXPECT_TRUE(world->Find("street_a")->ActiveSelf());
    EXPECT_FALSE(world->Find("street_b")->ActiveSelf());
    EXPECT_EQ(Building("b1").roadClicks, 1);
    EXPECT_EQ(Flow().m_currObj.get(), &Building("b2"));
    EXPECT_EQ(Hud().LevelText(), "Building 2");
    EXPECT_TRUE(Flow().BuildInProgress());
    EXPECT_FALSE(Crew().m_stopBuilding);
    EXPECT_EQ(EngineEvents("LEVEL_START"), 2);
}

TEST_F(GameFlow, ARestartWithTheRoadFlagParksAtTheFinishedBuilding) {
    Store({10, 0, 0}, /*roadFlag=*/true);
    Load(ThreeBuildings());
    EXPECT_EQ(Flow().m_currObj.get(), &Building("b1"));
    EXPECT_EQ(Hud().LevelText(), "Building 1");
    EXPECT_FLOAT_EQ(Hud().LevelBar(), 1.0f);
    EXPECT_TRUE(Hud().RoadBtnVisible());
    EXPECT_FALSE(Flow().BuildInProgress());
    EXPECT_EQ(Building("b2").startBuilds, 0);
    Run(0.3f);
    EXPECT_TRUE(Crew().m_stopBuilding);

    Flow().OnRoadBulding();
    EXPECT_EQ(Flow().m_currObj.get(), &Building("b2"));
    EXPECT_EQ(Building("b2").startBuilds, 1);
    EXPECT_FALSE(PrefStore::Instance().HasKey(kRoadButtonKey));
    EXPECT_FALSE(Hud().RoadBtnVisible());
}

TEST_F(GameFlow, ARoadFlagWithoutAFinishedBuildingIsDroppedAndBuildingGoesOn) {
    Store({0, 0, 0}, /*roadFlag=*/true);
    Load(ThreeBuildings());
    EXPECT_FALSE(PrefStore::Instance().HasKey(kRoadButtonKey));
    EXPECT_EQ(Flow().m_currObj.get(), &Building("b1"));
    EXPECT_TRUE(Flow().BuildInProgress());
}

TEST_F(GameFlow, TheLastBuildingStillShowsTheRoadButtonAndThenTheCrewStops) {
    LogCapture log;
    Store({10, 10, 8});
    Load(ThreeBuildings());
    Run(2.1f);  // past the start-up's background-cache request, which looks for the next building too
    Deliver(5);
    Run(2.1f);
    EXPECT_TRUE(Hud().RoadBtnVisible());
    EXPECT_FALSE(log.Contains("All buildings is complited"));

    Flow().OnRoadBulding();
    EXPECT_TRUE(log.Contains("All buildings is complited"));
    EXPECT_EQ(Flow().m_currObj.get(), &Building("b3"));  // left as it was
    EXPECT_TRUE(Crew().m_stopBuilding);
    EXPECT_FALSE(Hud().RoadBtnVisible());
    EXPECT_EQ(Flow().GetCurrCamTarget(), &Building("b3").Object());
}

TEST_F(GameFlow, MarkersAreRefreshedUpToTheBuildingAfterTheCurrentOne) {
    Store({10, 0, 0});
    FlowSceneSpec spec = ThreeBuildings();
    spec.buildings.push_back({"b4", {24, 0, 4}, 10, true, true, false});
    Load(spec);
    const auto updates = [&](const char* name) {
        return world->Find(name)->GetComponent<MarkerProbe>()->updates;
    };
    // b2 is current (level 2): b1, b2 and b3 hear it; b4 does not.
    EXPECT_GE(updates("b1"), 1);
    EXPECT_GE(updates("b3"), 1);
    EXPECT_EQ(updates("b4"), 0);
    EXPECT_EQ(world->Find("b3")->GetComponent<BuildClick>()->BuildIndex(), 2);
}

TEST_F(GameFlow, AHubPassesTheMarkerRefreshToItsMembers) {
    Load(ThreeBuildings());
    SceneObject& hub = world->CreateObject("hub");
    VoxObjectHub& vox = hub.AddComponent<VoxObjectHub>();
    std::vector<MarkerProbe*> members;
    for (const char* name : {"left", "right"})
        members.push_back(&world->CreateObject(name, &hub).AddComponent<MarkerProbe>());
    Flow().m_listObjs[1] = &vox;  // right after the current building
    Flow().UpdateState();
    for (const MarkerProbe* m : members) EXPECT_EQ(m->updates, 1);
}

TEST_F(GameFlow, NextUpgradableBuildingCycles) {
    FlowSceneSpec spec = ThreeBuildings();
    spec.buildings.push_back({"b4", {24, 0, 4}, 10, true, true, false});
    for (int i = 0; i < 3; ++i) spec.buildings[static_cast<size_t>(i)].canUpgrade = true;
    Load(spec);
    SceneObject* a = world->Find("b1");
    SceneObject* b = world->Find("b2");
    SceneObject* c = world->Find("b3");
    struct Case {
        SceneObject* current;
        SceneObject* next;
    };
    for (const Case& k : {Case{nullptr, a}, Case{a, b}, Case{b, c}, Case{c, a}, Case{world->Find("b4"), a}})
        EXPECT_EQ(Flow().GetNextUb(k.current), k.next) << (k.current ? k.current->Name() : "none");
    EXPECT_TRUE(Hud().NextUbVisible());

    // Their next steps now ask for a level the player has not reached.
    for (SceneObject* o : {a, b, c}) o->GetComponent<BuildClick>()->m_targetLevel = {99};
    EXPECT_EQ(Flow().GetNextUb(a), nullptr);
    Flow().UpdateState();
    EXPECT_FALSE(Hud().NextUbVisible());
}

TEST_F(GameFlow, AnAdvertMutesAndRestoresThePlayersOwnSetting) {
    Load(ThreeBuildings());
    for (bool playerMuted : {false, true}) {
        Stats::Instance().SetMuteSFX(playerMuted);
        Driver().AdShown(true);
        EXPECT_TRUE(SoundsMan::IsMuted());
        Driver().AdHidden(true);
        EXPECT_EQ(SoundsMan::IsMuted(), playerMuted);
    }
}

TEST_F(GameFlow, AnEmptyBuildingListKeepsTheGameRunning) {
    LogCapture log;
    FlowSceneSpec spec;
    Load(spec);
    Run(1.5f);
    EXPECT_EQ(Flow().GetIndexBuilding(), 0);
    EXPECT_TRUE(log.Contains("All buildings is complited"));
    EXPECT_TRUE(Crew().m_stopBuilding);
}

}  // namespace
}  // namespace vb::test
