#pragma once
// Small scenes for the game-flow and crew tests: a stand-in building that records what it is asked, a
// scene of a flow controller, a HUD, a crew with its truck and a row of buildings written as scene JSON,
// and a fixture that runs frames.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crew/Truck.h"
#include "crew/Worker.h"
#include "crew/WorkersHeap.h"
#include "game/Game.h"
#include "game/GameProc.h"
#include "scene/World.h"
#include "scenefile/SceneFile.h"
#include "ui/GameUI.h"
#include "ui/Window.h"
#include "voxel/IVoxObject.h"

namespace vb::test {

// A building without a model: `m_total` bricks, its count stored under `m_guid` like a real one, every
// request recorded. Its footprint is the box collider on its object.
class TestBuilding : public IVoxObject {
public:
    static constexpr const char* kTypeName = "TestBuilding";
    std::string m_guid;
    int m_total = 10;
    Ref<SceneObject> m_spawnPoint;

    int m_voxels = 0;
    bool m_inProcess = false;
    std::vector<int> addBrickCalls;
    int loads = 0, startBuilds = 0, loadCaches = 0, roadClicks = 0;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_guid", m_guid);
        v.Field("m_total", m_total);
        v.Field("m_spawnPoint", m_spawnPoint);
    }

    int Stored() const;
    bool IsCompleted() const override { return m_total > 0 && Stored() >= m_total; }
    bool BuildingInProcess() const override { return m_inProcess; }
    void StartBuild() override;
    int AddBrick(int count) override;
    bool Load() override;
    Vec3 GetPointOutsideCollider(const Vec3& truckPos) override;
    Vec3 GetRandomPos() override;
    Bounds GetFootprint() override;
    SceneObject* GetSpawnPoint() const override { return m_spawnPoint.get(); }
    std::string GetObjGUID() const override { return m_guid; }
    int GetTotalVoxels() const override { return m_total; }
    int GetVoxels() const override { return m_voxels; }
    bool LoadCache(std::function<void()>) override;
    void OnRoadClick() override { ++roadClicks; }
};

// Counts the marker refreshes ("UpdateState") its object hears.
class MarkerProbe : public Component {
public:
    static constexpr const char* kTypeName = "MarkerProbe";
    int updates = 0;
    void UpdateState() { ++updates; }
    template <typename V>
    void Visit(V&) {}
};

// A window opened from the game world that writes down who opened it.
class ProbeWindow : public InGameWindow {
public:
    static constexpr const char* kTypeName = "ProbeWindow";
    std::vector<std::string> senders;
    template <typename V>
    void Visit(V&) {}

protected:
    void onShowWnd() override { senders.push_back(m_sender ? m_sender->Name() : ""); }
};

// Names parameterised cases after their `name` member.
struct CaseName {
    template <typename T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        return info.param.name;
    }
};

// Registers every component type the game's scenes name, and the stand-in building.
void RegisterForFlowTests();

struct BuildingSpec {
    std::string name;
    Vec3 position{0};
    int total = 10;
    bool spawnPoint = true;   // a "SpawnPoint" child 6 units towards -z
    bool buildClick = false;  // a tap target, and a MarkerProbe beside it
    // An upgradable part (child "upgrade", variants "v0" and "v1") whose first variant is finished, and a
    // tap target that lets it step up at any level and opens the window "wnd_upgrade".
    bool canUpgrade = false;
};

struct FlowSceneSpec {
    std::vector<BuildingSpec> buildings;
    Vec3 truck{0, 0, -8};
    int boxes = 4;
    bool withCamera = false;  // a main camera 30 units above the origin, looking straight down
    bool workerAgent = true;  // the worker template has its navigation agent
};

// Three buildings in a row along x, each with a spawn point and a tap target.
FlowSceneSpec ThreeBuildings();
std::string FlowSceneJson(const FlowSceneSpec& spec);

// A running game on a scene; the store stays in memory unless a save folder is opened first.
class FlowTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    FlowTest();
    ~FlowTest() override;

    // A new running game in place of the current one (the store starts over unless it is reopened).
    void NewWorld();
    // Loads the scene; the game starts with the first frame.
    void Load(const FlowSceneSpec& spec);
    void Frames(int n = 1);
    void Run(float seconds);
    // Runs until `done` holds; false when `seconds` passed first.
    bool RunUntil(float seconds, const std::function<bool()>& done);

    GameProc& Flow() const;
    Game& Driver() const;
    GameUI& Hud() const;
    WorkersHeap& Crew() const;
    Truck& TheTruck() const;
    TestBuilding& Building(const std::string& name) const;
    ProbeWindow& UpgradeWindow() const;
    std::vector<Worker*> Workers() const;

    std::unique_ptr<World> world;
};

}  // namespace vb::test
