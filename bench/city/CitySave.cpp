/*
 * Turns a chosen stage of the city into a save on disk and checks that a running game picked it
 * up. ReadCityPlan starts a silent session and copies names, brick totals, zooms and car keys out
 * of the live scene, so the plan outlives that session. WriteCitySave needs only the plan and a
 * stage, and puts the matching values into a bare preference store. CheckRestore then compares the
 * running flow controller, roads and level with the same plan and stage, so all three must work
 * from the same city.
 */
#include "CitySave.h"

#include <fmt/format.h>

#include "app/GameSession.h"
#include "camera/CameraController.h"
#include "camera/CameraZoom.h"
#include "game/GameProc.h"
#include "game/Stats.h"
#include "gfx/ProgramCache.h"
#include "prefs/PrefStore.h"
#include "scene/SceneObject.h"
#include "traffic/CarShop.h"
#include "traffic/RoadProc.h"
#include "voxel/UpgradableBuilding.h"
#include "voxel/VoxObject.h"
#include "voxel/VoxObjectHub.h"

namespace vb {
namespace fs = std::filesystem;
namespace {

// The player level; the game keeps it under this key (Stats has no public name for it).
constexpr const char* kLevelKey = "curr_level";

// The identifiers whose stored counts decide whether `vox` is finished. A hub is finished when every
// member is, an upgradable building when one variant is (the first is the one the crew builds).
void CollectBricks(const IVoxObject& vox, std::vector<std::pair<std::string, int>>& out) {
    if (const auto* plain = dynamic_cast<const VoxObject*>(&vox)) {
        out.emplace_back(plain->GetObjGUID(), plain->GetTotalVoxels());
        return;
    }
    // Any other kind of voxel object adds nothing, which ReadCityPlan later reports as a building
    // without brick counts.
    const bool upgradable = dynamic_cast<const UpgradableBuilding*>(&vox) != nullptr;
    if (!upgradable && !dynamic_cast<const VoxObjectHub*>(&vox)) return;
    // Children without a voxel component are skipped, and the recursion lets a hub hold further
    // hubs or upgradable buildings. A hub of two plain parts with 10 and 20 bricks gives two
    // entries, while an upgradable building with the same two gives only the one with 10.
    for (const auto& child : vox.Object().Children())
        if (const auto* part = child->GetComponent<IVoxObject>()) {
            CollectBricks(*part, out);
            if (upgradable) return;
        }
}

}  // namespace

bool ReadCityPlan(const fs::path& scratch, CityPlan& plan, std::string& error) {
    RunOptions options;
    options.saveDir = scratch.string();
    // The session owns the scene that every pointer below leads into, so only copies may go into
    // the plan.
    GameSession session(options);
    if (!session.Start(/*silent=*/true)) {
        error = "the city scene did not load";
        return false;
    }
    const GameProc* flow = GameProc::Instance();
    if (!flow) {
        error = "the city has no flow controller";
        return false;
    }
    // Cleared only once the scene is up. A failure further down leaves the buildings gathered so
    // far in the plan, so callers must not use it after false.
    plan = {};
    for (const Ref<IVoxObject>& ref : flow->m_listObjs) {
        const IVoxObject* vox = ref.get();
        if (!vox) {
            error = "the flow controller's list has an empty entry";
            return false;
        }
        CityBuilding building;
        building.name = vox->Object().Name();
        CollectBricks(*vox, building.bricks);
        // Each identifier becomes a store key and each total its value, so neither may be empty or
        // zero.
        for (const auto& [guid, total] : building.bricks)
            if (guid.empty() || total <= 0) {
                error = fmt::format("{}: a part without identifier or brick total", building.name);
                return false;
            }
        if (building.bricks.empty()) {
            error = fmt::format("{}: no brick counts found", building.name);
            return false;
        }
        // Without a zoom component the field keeps its 0, which WriteCitySave takes as nothing to
        // store.
        if (const auto* zoom = vox->Object().GetComponent<CameraZoom>()) building.zoom = zoom->m_offset;
        plan.buildings.push_back(std::move(building));
    }
    // A city without a road controller is no error: it has zero streets and no car keys.
    if (const RoadProc* roads = flow->m_roadProc.get()) {
        plan.streets = static_cast<int>(roads->m_roads.size());
        for (const Ref<CarShop>& ref : roads->m_carShops)
            if (const CarShop* shop = ref.get())
                for (size_t i = 0; i < shop->m_cars.size(); ++i)
                    plan.carKeys.push_back(shop->CarKey(static_cast<int>(i)));
    }
    return true;
}

bool WriteCitySave(const CityPlan& plan, const CityStage& stage, const fs::path& folder, std::string& error) {
    // Tested before the folder is touched, so a stage that asks for too many buildings leaves the
    // old save intact.
    if (stage.finished > static_cast<int>(plan.buildings.size())) {
        error = fmt::format("the city has only {} buildings", plan.buildings.size());
        return false;
    }
    // The programs the driver compiled on an earlier start stay, as they do in a player's save folder.
    std::error_code ec;
    // When the folder does not exist yet, the error code makes the iterator empty and the loop
    // does nothing.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename() != ProgramCache::kFolder) fs::remove_all(entry.path(), ec);
    fs::create_directories(folder, ec);
    // The store belongs to a running game; a bare one writes nothing but the keys set here.
    World world;
    PrefStore& store = world.Service<PrefStore>();
    if (!store.Open(folder)) {
        error = "cannot open a save in " + folder.string();
        return false;
    }
    // The last finished building with a zoom wins: zooms of 12, 0 and 15 with two buildings
    // finished store 12.
    float zoom = 0;
    for (int i = 0; i < stage.finished; ++i) {
        const CityBuilding& building = plan.buildings[static_cast<size_t>(i)];
        for (const auto& [guid, total] : building.bricks) store.SetInt(guid, total);
        // The completion of a building with a zoom reaction stored its view distance.
        if (building.zoom > 0) zoom = building.zoom;
    }
    // When every building is finished there is no next one, and halfBuilt has no effect. Each part
    // is halved on its own and rounded down, so 7 bricks store 3 and a single brick stores 0.
    if (stage.halfBuilt && stage.finished < static_cast<int>(plan.buildings.size()))
        for (const auto& [guid, total] : plan.buildings[static_cast<size_t>(stage.finished)].bricks)
            store.SetInt(guid, total / 2);
    // Completing building n (1-based) sets the level to n; opening its road counts the next street.
    if (stage.finished > 0) store.SetInt(kLevelKey, stage.finished);
    // A count of zero writes no key, leaving the store as it is in a game that never opened a
    // street.
    if (stage.streets > 0) store.SetInt(RoadProc::kRoadIndexKey, stage.streets);
    if (zoom > 0) store.SetFloat(CameraController::kZoomKey, zoom);
    if (stage.carsPerModel > 0)
        for (const std::string& key : plan.carKeys) store.SetInt(key, stage.carsPerModel);
    if (!store.Save()) {
        error = "the save in " + folder.string() + " was not written";
        return false;
    }
    return true;
}

// Stops at the first difference, going from finished buildings to the current one, the streets and
// the level.
std::string CheckRestore(const CityPlan& plan, const CityStage& stage) {
    const GameProc* flow = GameProc::Instance();
    if (!flow) return "no flow controller is running";
    for (int i = 0; i < stage.finished; ++i) {
        // The index is not checked against the list, so the running city must hold at least as
        // many buildings as the stage finished.
        const IVoxObject* vox = flow->m_listObjs[static_cast<size_t>(i)].get();
        if (!vox || !vox->IsCompleted())
            return fmt::format("{} was stored finished but is not",
                               plan.buildings[static_cast<size_t>(i)].name);
    }
    const int count = static_cast<int>(plan.buildings.size());
    // The flow controller counts from 1 and stays on the last building at the end: of 5 buildings,
    // 2 finished give number 3, and 5 finished give 5.
    const int wanted = stage.finished < count ? stage.finished + 1 : count;
    if (flow->GetIndexBuilding() != wanted)
        return fmt::format("the current building is number {}, not {}", flow->GetIndexBuilding(), wanted);
    if (stage.halfBuilt && stage.finished < count) {
        // Halved part by part as WriteCitySave does. Parts of 7 and 5 bricks give 3 + 2 = 5, where
        // halving their sum would give 6.
        int half = 0;
        for (const auto& brick : plan.buildings[static_cast<size_t>(stage.finished)].bricks)
            half += brick.second / 2;
        const IVoxObject* current = flow->m_currObj.get();
        if (!current || current->GetVoxels() != half)
            return fmt::format("the current building holds {} bricks, not {}",
                               current ? current->GetVoxels() : 0, half);
    }
    // Empty street entries are passed over, and a stage with more streets than the list holds is
    // checked only up to its end.
    if (const RoadProc* roads = flow->m_roadProc.get())
        for (int i = 0; i < stage.streets && i < static_cast<int>(roads->m_roads.size()); ++i)
            if (const SceneObject* street = roads->m_roads[static_cast<size_t>(i)].get();
                street && !street->ActiveSelf())
                return fmt::format("the street {} was stored open but is closed", street->Name());
    if (Stats::Instance().level() != stage.finished)
        return fmt::format("the player level is {}, not {}", Stats::Instance().level(), stage.finished);
    return {};
}

}  // namespace vb
