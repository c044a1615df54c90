// The city scene file: the game's own objects (flow controller, camera rig, crew, truck, sounds, ground,
// road controller) around the streets and buildings.
#include "CityScene.h"

#include <fmt/format.h>

#include "Hud.h"
#include "Props.h"
#include "Sounds.h"

namespace vb::citygen {
namespace {

// The camera looks down on the city from the south-west, tilted so that fronts facing -x and -z show.
constexpr float kCameraPitch = 52.0f;  // degrees below the horizon
constexpr float kCameraYaw = 45.0f;    // degrees
constexpr float kCameraFov = 30.0f;    // vertical degrees: a narrow lens keeps the city toy-like
constexpr float kStartZoom = 62.0f;    // units from the pivot at the first start
// The walkable ground reaches past the outermost lots.
constexpr float kGroundMargin = 50.0f;  // units
constexpr float kGroundTile = 64.0f;    // units covered by one ground tile (its 64 cells shown at scale 2)

OJson Named(const std::string& name, OJson components) {
    OJson o;
    o["name"] = name;
    o["components"] = std::move(components);
    return o;
}

OJson Refs(const std::vector<std::string>& paths) {
    OJson a = OJson::array();
    for (const std::string& p : paths) a.push_back(p.empty() ? OJson(nullptr) : OJson(fmt::format("#{}", p)));
    return a;
}

OJson Sounds(Output& out) {
    OJson o = Named("sounds", OJson::array({Comp("SoundsMan")}));
    OJson children = OJson::array();
    for (const SoundClip& clip : MakeSounds()) {
        const std::string path = fmt::format("sounds/{}.wav", clip.name);
        out.AddBytes(path, clip.wav);
        OJson src = Comp("AudioSource");
        src["m_clip"] = path;
        src["m_volume"] = clip.name == "spawn_coin" ? 0.6 : 0.9;  // coins come in showers: keep them soft
        children.push_back(Named(clip.name, OJson::array({src})));
    }
    o["children"] = children;
    return o;
}

OJson CameraRig(const Vec3& start) {
    OJson rig = Named("camera_rig", OJson::array());
    rig["position"] = Vec(start.x, 0, start.z);
    OJson cc = Comp("CameraController");
    cc["m_camera"] = "#camera_rig/camera";
    cc["m_zoomDuration"] = 0.4;
    cc["m_delayBeforeMoveBack"] = 3.0;
    cc["m_moveToTime"] = 1.2;
    cc["m_camOffset"] = {0.0, 0.0};
    cc["m_dontReturn"] = false;
    cc["m_visibleRange"] = 15.0;
    cc["m_startZoom"] = kStartZoom;
    rig["components"] = OJson::array({cc});
    OJson cam = Comp("Camera");
    cam["m_fieldOfView"] = kCameraFov;
    cam["m_nearClipPlane"] = 1.0;
    cam["m_farClipPlane"] = 800.0;
    cam["m_backgroundColor"] = "#bfe6f5";
    OJson camera = Named("camera", OJson::array({cam}));
    camera["tag"] = "MainCamera";
    camera["rotation"] = Vec(kCameraPitch, kCameraYaw, 0);
    rig["children"] = OJson::array({camera});
    return rig;
}

OJson Ground(const TemplateNames& names, Vec2 lo, Vec2 hi) {
    OJson nav = Comp("NavGround");
    nav["m_min"] = {Round3(lo.x), Round3(lo.y)};
    nav["m_max"] = {Round3(hi.x), Round3(hi.y)};
    nav["m_agentRadius"] = 0.35;
    nav["m_cellSize"] = 0.3;
    OJson g = Named("ground", OJson::array({nav}));
    OJson tiles = OJson::array();
    int k = 0;
    for (float z = lo.y; z < hi.y; z += kGroundTile)
        for (float x = lo.x; x < hi.x; x += kGroundTile) {
            OJson t;
            t["template"] = fmt::format("@{}", names.ground);
            t["name"] = fmt::format("grass_{:02}", k++);
            // The grass lies just under the roads, whose top is at y = 0.
            t["position"] = Vec(x + kGroundTile / 2, -1.05f, z + kGroundTile / 2);
            t["scale"] = Vec(2, 2, 2);
            tiles.push_back(t);
        }
    g["children"] = tiles;
    return g;
}

}  // namespace

CitySummary GenerateCity(uint64_t seed, Output& out) {
    CitySummary summary;
    std::vector<std::string> errors;
    const CityPlan plan = MakeCityPlan(errors);
    for (std::string& e : errors) out.Error(std::move(e));
    Random rng(seed);
    const TemplateNames names = MakeTemplates(out, rng, JunctionMasks(plan));
    SceneParts parts;
    parts.seed = seed;
    // Buildings first: the streets plant trees where no building will ever stand.
    AddBuildings(plan, names, rng, out, parts, summary);
    RaiseZoomSteps(parts.buildings, kStartZoom, kCameraPitch, kCameraFov);
    AddStreets(plan, names, rng, parts);
    summary.streets = static_cast<int>(plan.streets.size());
    summary.crossroads = static_cast<int>(plan.crossroads.size());

    Vec2 lo = plan.crossroads[0].pos, hi = lo;
    for (const CrossroadPlan& c : plan.crossroads) lo = glm::min(lo, c.pos), hi = glm::max(hi, c.pos);
    lo -= Vec2(kGroundMargin), hi += Vec2(kGroundMargin);
    const CrossroadPlan& first = plan.crossroads[static_cast<size_t>(plan.firstCrossroad)];
    const Vec3 start(first.pos.x, 0, first.pos.y);

    OJson objects = OJson::array();
    objects.push_back(Named("framework", OJson::array({Comp("TimerCall")})));
    objects.push_back(Named("analytics", OJson::array({Comp("Analytics"), Comp("FunnelAnalytics")})));
    objects.push_back(Sounds(out));
    {
        // The interface: the HUD, the window manager and every window, from the template of Hud.cpp.
        AddHud(out, "game", "camera_rig");
        OJson hud;
        hud["template"] = fmt::format("@{}", kHudTemplate);
        hud["name"] = "hud";
        objects.push_back(hud);
        OJson game = Comp("Game");
        game["m_ui"] = "#hud";
        game["m_gameProc"] = "#game";
        game["m_cameraController"] = "#camera_rig";
        OJson proc = Comp("GameProc");
        proc["m_ui"] = "#hud";
        proc["m_gameUI"] = "#hud";
        proc["m_listObjs"] = Refs(parts.buildingList);
        proc["m_roadProc"] = "#roads";
        objects.push_back(Named("game", OJson::array({game, proc})));
    }
    objects.push_back(CameraRig(start));
    {
        OJson light = Comp("DirectionalLight");
        light["m_color"] = "#fff4e0";
        light["m_intensity"] = 1.0;
        light["m_ambient"] = "#8a93a6";
        OJson sun = Named("sun", OJson::array({light}));
        sun["rotation"] = Vec(55, -30, 0);
        objects.push_back(sun);
    }
    objects.push_back(Ground(names, lo, hi));
    {
        OJson manager = Comp("RoadManager");
        manager["m_firstPoint"] = fmt::format("#{}", CrossroadPath(plan, plan.firstCrossroad));
        OJson proc = Comp("RoadProc");
        proc["m_roads"] = Refs(parts.roadList);
        proc["m_trafficHandler"] = "#roads";
        proc["m_roadManager"] = "#roads";
        proc["m_truck"] = "#truck";
        proc["m_carShops"] = Refs(parts.shopPaths);
        objects.push_back(Named("roads", OJson::array({manager, Comp("TrafficHandler"), proc})));
    }
    objects.push_back(parts.streets);
    objects.push_back(parts.buildings);
    {
        OJson crew = Comp("WorkersHeap");
        crew["m_truck"] = "#truck";
        crew["m_workerPref"] = fmt::format("@{}", names.worker);
        objects.push_back(Named("crew", OJson::array({crew})));
    }
    {
        OJson truck;
        truck["template"] = fmt::format("@{}", names.truck);
        truck["name"] = "truck";
        truck["tag"] = "Truck";
        truck["position"] = Vec(start.x, start.y, start.z);
        objects.push_back(truck);
    }

    OJson scene;
    scene["include"] = names.files;
    scene["include"].push_back(kHudTemplateFile);
    scene["objects"] = objects;
    out.AddText("scenes/city.json", JsonText(scene));
    return summary;
}

}  // namespace vb::citygen
