#include "Validate.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "ValidateContext.h"
#include "assets/AssetStore.h"
#include "crew/WalkersHeap.h"
#include "game/GameFlowComponents.h"
#include "game/GameProc.h"
#include "gltf/GlbMesh.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "scene/SceneObject.h"
#include "scenefile/SceneFile.h"
#include "traffic/CarShop.h"
#include "traffic/Crossroad.h"
#include "traffic/RoadProc.h"
#include "voxel/UpgradableBuilding.h"
#include "voxel/VoxLoader.h"
#include "voxel/VoxObject.h"
#include "voxel/VoxObjectHub.h"

namespace vb::validate {
namespace {

// Every building identifier: each VoxObject of the listed buildings (members and variants included) and
// of the crossroads. They are preference keys, so they must be unique and not empty.
void CheckIdentifiers(Context& cx) {
    std::map<std::string, std::string> seen;  // identifier -> first object
    for (VoxObject* v : cx.world.FindObjectsOfType<VoxObject>(true)) {
        const std::string path = v->Object().Path();
        if (v->m_guid.empty()) {
            cx.Problem(path, "VoxObject.m_guid", "no identifier: its progress would share the key \"\"");
            continue;
        }
        auto [it, fresh] = seen.emplace(v->m_guid, path);
        if (!fresh)
            cx.Problem(path, "VoxObject.m_guid",
                       fmt::format("identifier \"{}\" is used by {} too", v->m_guid, it->second));
    }
}

// The kind of a model, from the city's naming of model files: "Vox/b07_townhouse.vox" is a townhouse, and so
// is "Vox/b09_m2_townhouse.vox" (the second member of building 9).
std::string KindOfModel(const std::string& fileName) {
    std::string stem = fileName.substr(fileName.rfind('/') + 1);
    if (auto dot = stem.rfind('.'); dot != std::string::npos) stem.resize(dot);
    auto digit = [&](size_t i) {
        return i < stem.size() && std::isdigit(static_cast<unsigned char>(stem[i]));
    };
    if (stem.size() > 4 && stem[0] == 'b' && digit(1) && digit(2) && stem[3] == '_') stem = stem.substr(4);
    if (stem.size() > 3 && (stem[0] == 'm' || stem[0] == 'v') && digit(1) && stem[2] == '_')
        stem = stem.substr(3);
    return stem;
}

void Summarise(Context& cx) {
    Summary& s = cx.report.summary;
    s.buildings = static_cast<int>(cx.buildings.size());
    std::set<std::string> kinds;
    for (IVoxObject* b : cx.buildings) {
        SceneObject& o = b->Object();
        if (auto* hub = o.GetComponent<VoxObjectHub>()) {
            ++s.hubs;
            hub->Init();  // its member list, which its brick total is summed over
        }
        if (auto* ub = o.GetComponent<UpgradableBuilding>()) {
            ++s.upgradables;
            ub->InitList();
        }
        s.totalBricks += b->GetTotalVoxels();
        // The models of the building itself, its members and variants (not of the lamps and markers on it).
        std::vector<VoxObject*> parts;
        o.GetComponentsInChildren(parts, true);
        for (VoxObject* v : parts)
            if (const VoxLoader* l = v->Loader()) kinds.insert(KindOfModel(l->m_fileName));
    }
    s.kinds = static_cast<int>(kinds.size());
    std::set<SceneObject*> streets;
    for (SceneObject* r : cx.roads)
        if (r) streets.insert(r);
    s.streets = static_cast<int>(streets.size());
    s.crossroads = static_cast<int>(cx.world.FindObjectsOfType<Crossroad>(true).size());
    s.carDealers = static_cast<int>(cx.world.FindObjectsOfType<CarShop>(true).size());
    s.walkerGroups = static_cast<int>(cx.world.FindObjectsOfType<WalkersHeap>(true).size());
    // A build event is a component of that name on a listed building (the game may not know the type yet:
    // the loader then reports it as unknown, and none is counted).
    for (IVoxObject* b : cx.buildings) {
        std::vector<Component*> all;
        b->Object().GetComponentsInChildren(all, true);
        for (Component* c : all)
            if (c->Type() && c->Type()->name == "BuildEvent") {
                ++s.events;
                break;
            }
    }
}

}  // namespace

SceneObject* StreetOf(const SceneObject& object) {
    for (const SceneObject* o = &object; o && o->Parent(); o = o->Parent())
        if (o->Parent()->Name() == "streets" && o->Parent()->Parent() && !o->Parent()->Parent()->Parent())
            return const_cast<SceneObject*>(o);
    return nullptr;
}

bool StreetOpenAt(const Context& cx, const SceneObject* street, size_t index) {
    if (!street) return false;
    for (size_t i = 0; i < cx.roads.size(); ++i)
        if (cx.roads[i] == street) return i < index;
    return street->ActiveSelf();
}

Report ValidateScene(const std::filesystem::path& scene, const Options& options) {
    Report report;
    World world;
    RegisterAllGameComponents();
    PrefStore::Instance().DeleteAll();
    world.Service<AssetStore>().SetRoot(options.assets);
    InstallBakedMeshLoader(world);
    // The game's own notes (a mesh built, "No Path") are the validator's findings said differently: keep
    // all but errors quiet and report what they mean.
    struct Quiet {
        Quiet() { Log::SetThreshold(LogLevel::Error); }
        ~Quiet() { Log::SetThreshold(LogLevel::Info); }
    } quiet;

    std::string sceneName = scene.filename().string();
    {
        std::error_code ec;
        const auto rel = std::filesystem::relative(scene, options.assets, ec);
        if (!ec && !rel.empty() && rel.native()[0] != '.') sceneName = rel.generic_string();
    }
    Context cx{world, sceneName, options, report};
    if (!std::filesystem::is_regular_file(scene)) {
        cx.Problem("", "", "no such scene file");
        report.summary.problems = static_cast<int>(report.problems.size());
        return report;
    }
    // Loaded from its text so that the loader's messages name the scene as ours do.
    std::ifstream in(scene, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const LoadResult loaded = LoadSceneText(world, text, sceneName);
    report.loaded = true;
    // The loader's errors already say file, object and field.
    for (const std::string& e : loaded.errors) report.problems.push_back(e);

    cx.gameProc = FindAny<GameProc>(world);
    if (!cx.gameProc) {
        cx.Problem("", "GameProc", "the scene has no flow controller: there is no building list to play");
    } else {
        const std::string where = cx.gameProc->Object().Path();
        if (cx.gameProc->m_listObjs.empty())
            cx.Problem(where, "GameProc.m_listObjs", "the building list is empty");
        for (size_t i = 0; i < cx.gameProc->m_listObjs.size(); ++i) {
            if (IVoxObject* b = cx.gameProc->m_listObjs[i].get())
                cx.buildings.push_back(b);
            else
                cx.Problem(where, fmt::format("GameProc.m_listObjs[{}]", i), "refers to no building");
        }
        cx.roadProc = cx.gameProc->m_roadProc.get();
    }
    if (!cx.roadProc) cx.roadProc = FindAny<RoadProc>(world);
    if (!cx.roadProc) {
        cx.Problem("", "RoadProc", "the scene has no road controller: no street ever opens");
    } else {
        for (const Ref<SceneObject>& r : cx.roadProc->m_roads) cx.roads.push_back(r.get());
    }

    CheckIdentifiers(cx);
    CheckModels(cx);
    CheckTemplates(cx);
    CheckStreets(cx);
    CheckInterface(cx);
    Summarise(cx);
    CheckDrive(cx);
    report.summary.problems = static_cast<int>(report.problems.size());
    return report;
}

std::string SummaryJson(const Summary& s) {
    nlohmann::ordered_json j;
    j["buildings"] = s.buildings;
    j["streets"] = s.streets;
    j["crossroads"] = s.crossroads;
    j["hubs"] = s.hubs;
    j["upgradables"] = s.upgradables;
    j["car_dealers"] = s.carDealers;
    j["events"] = s.events;
    j["walker_groups"] = s.walkerGroups;
    j["kinds"] = s.kinds;
    j["total_bricks"] = s.totalBricks;
    j["problems"] = s.problems;
    return j.dump();
}

}  // namespace vb::validate
