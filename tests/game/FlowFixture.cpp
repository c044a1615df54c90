/*
 * Builds a small playable game as scene JSON, loads it into a World and steps it frame by frame,
 * with buildings that have no model and count what the game asks of them. A spec becomes text in
 * FlowSceneJson, and Load writes the stored counts it needs, loads that text and runs the first
 * frame. The buildings keep their brick counts in the shared PrefStore, so whatever a test stores
 * before Load decides where the game starts. The fixture's accessors find objects by the names
 * written in the JSON, so the two must change together.
 */
#include "FlowFixture.h"

#include <fmt/format.h>

#include <algorithm>

#include "TestCity.h"
#include "assets/AssetStore.h"
#include "game/GameFlowComponents.h"
#include "physics/BoxCollider.h"
#include "prefs/PrefStore.h"
#include "scenefile/ComponentRegistry.h"

namespace vb::test {

// Reads the store on each call. IsCompleted rests on this value and not on m_voxels, so writing
// the key from outside changes completion at once.
int TestBuilding::Stored() const {
    return PrefStore::Instance().GetInt(m_guid, 0);
}

void TestBuilding::StartBuild() {
    ++startBuilds;
    m_inProcess = true;
}

// Returns the bricks really laid, which can be fewer than asked: with 8 of 10 laid, a count of 5
// stops at 10 and returns 2. A count of zero or less still lays one brick, and a full building
// returns 0. The new total is stored before returning, so a caller can ask IsCompleted straight
// away.
int TestBuilding::AddBrick(int count) {
    addBrickCalls.push_back(count);
    const int before = m_voxels;
    m_voxels = std::min(m_total, m_voxels + std::max(count, 1));
    PrefStore& store = PrefStore::Instance();
    store.SetInt(m_guid, m_voxels);
    store.Save();
    if (m_voxels >= m_total) m_inProcess = false;
    return m_voxels - before;
}

// Only a partly built building resumes by itself. With 5 of 10 stored it calls StartBuild and
// returns false; with 0 it returns false without starting, and with 10 it returns true and
// startBuilds stays as it was.
bool TestBuilding::Load() {
    ++loads;
    m_voxels = Stored();
    if (IsCompleted()) return true;
    if (m_voxels > 0) StartBuild();
    return false;
}

// Takes half the diagonal of the box's ground rectangle as a radius, so the point clears the
// corners too. For a 4 by 4 box at z 4 and a truck at z -8 on the same x and height, the radius is
// about 2.83 and the point lies at z 1.17, outside the near face at z 2.
Vec3 TestBuilding::GetPointOutsideCollider(const Vec3& truckPos) {
    const BoxCollider* box = Object().GetComponent<BoxCollider>();
    const Vec3 p = Object().Position();
    if (!box) return p;
    const Bounds b = box->WorldBounds();
    const float r = 0.5f * glm::length(Vec2(b.Size().x, b.Size().z));
    const Vec3 d = truckPos - p;
    // Normalising a zero vector would give NaN; a truck exactly at the building's position gets
    // that position back.
    const Vec3 n = glm::dot(d, d) > 0 ? glm::normalize(d) : Vec3(0);
    return p + Vec3(n.x * r, 0, n.z * r);
}

Bounds TestBuilding::GetFootprint() {
    const BoxCollider* box = Object().GetComponent<BoxCollider>();
    return box ? box->WorldBounds() : Bounds{Object().Position(), Vec3(0)};
}

Vec3 TestBuilding::GetRandomPos() {
    const BoxCollider* box = Object().GetComponent<BoxCollider>();
    if (!box) return Object().Position();
    const Bounds b = box->WorldBounds();
    Random& rand = GetWorld().Rand();
    return {rand.Range(b.Min().x, b.Max().x), 0, rand.Range(b.Min().z, b.Max().z)};
}

// The callback is neither kept nor called; only the request is counted.
bool TestBuilding::LoadCache(std::function<void()>) {
    ++loadCaches;
    return false;
}

void RegisterForFlowTests() {
    RegisterAllGameComponents();
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<TestBuilding>();
    registry.Register<MarkerProbe>();
    registry.Register<ProbeWindow>();
    // Binds the message name to the method, which is how a probe comes to count refreshes.
    registry.Message<MarkerProbe, &MarkerProbe::UpdateState>("UpdateState");
}

FlowSceneSpec ThreeBuildings() {
    FlowSceneSpec spec;
    // Gives b1, b2 and b3 at x -12, 0 and 12. The names also form the store keys, such as
    // "guid-b1".
    for (int i = 0; i < 3; ++i) {
        BuildingSpec b;
        b.name = "b" + std::to_string(i + 1);
        b.position = {-12.0f + 12.0f * static_cast<float>(i), 0, 4};
        b.buildClick = true;
        spec.buildings.push_back(b);
    }
    return spec;
}

namespace {

std::string Vec(const Vec3& v) {
    return fmt::format("[{}, {}, {}]", v.x, v.y, v.z);
}

// A worker as the city's template makes it: a kinematic sphere tagged "Worker" on a navigation agent,
// with a box model that it shows while carrying.
constexpr const char* kWorkerHead = R"("Worker": { "name": "worker", "tag": "Worker",
      "components": [ { "type": "Worker", "m_animator": "#.", "m_curBox": "#./box", "m_boxPos": "#./carry" },)";
constexpr const char* kWorkerTail = R"({ "type": "SphereCollider", "m_radius": 0.4, "m_center": [0, 0.5, 0] },
                      { "type": "Rigidbody", "m_isKinematic": true }, { "type": "Animator" } ],
      "children": [ { "name": "carry", "position": [0, 1, 0.4] }, { "name": "box", "active": false } ] })";
// Ends in a comma, as the head does, so the tail can follow either one and the component list
// stays valid without the agent.
constexpr const char* kWorkerAgent =
    R"({ "type": "NavAgent", "m_speed": 4, "m_acceleration": 30, "m_radius": 0.3 },)";

}  // namespace

// Doubled braces are literal ones for fmt. Each building, and the camera, brings its own trailing
// comma because another object always follows; `list` and `boxes` fill whole arrays, so they put
// commas only between entries.
std::string FlowSceneJson(const FlowSceneSpec& spec) {
    std::string buildings, list;
    for (const BuildingSpec& b : spec.buildings) {
        if (!list.empty()) list += ", ";
        list += "\"#" + b.name + "\"";
        std::string components = fmt::format(
            R"({{ "type": "TestBuilding", "m_guid": "guid-{0}", "m_total": {1}{2} }},
               {{ "type": "BoxCollider", "m_size": [4, 3, 4], "m_center": [0, 1.5, 0] }})",
            b.name, b.total,
            b.spawnPoint ? fmt::format(R"(, "m_spawnPoint": "#{}/SpawnPoint")", b.name) : "");
        if (b.buildClick)
            components += R"(, { "type": "MarkerProbe" }, { "type": "BuildClick", "m_window": "#wnd_upgrade",
                                                          "m_targetLevel": [0] })";
        std::string upgrade;
        if (b.canUpgrade)
            upgrade =
                fmt::format(R"(, {{ "name": "upgrade", "components": [ {{ "type": "UpgradableBuilding" }} ],
                "children": [ {{ "name": "v0", "components": [ {{ "type": "TestBuilding", "m_guid": "guid-{0}-v0", "m_total": 1 }} ] }},
                              {{ "name": "v1", "components": [ {{ "type": "TestBuilding", "m_guid": "guid-{0}-v1", "m_total": 1 }} ] }} ] }})",
                            b.name);
        // The SpawnPoint child is written for every building; the spec's `spawnPoint` flag only
        // decides whether m_spawnPoint refers to it.
        buildings += fmt::format(R"({{ "name": "{}", "position": {}, "components": [ {} ],
              "children": [ {{ "name": "SpawnPoint", "position": [0, 0, -6] }}{} ] }},)",
                                 b.name, Vec(b.position), components, upgrade);
    }
    std::string boxes;
    for (int i = 0; i < spec.boxes; ++i) boxes += fmt::format(R"({}{{ "name": "box{}" }})", i ? ", " : "", i);
    const std::string camera =
        spec.withCamera
            ? R"({ "name": "camera", "tag": "MainCamera", "position": [0, 30, 0], "rotation": [90, 0, 0],
                               "components": [ { "type": "Camera" } ] },)"
            : "";
    return fmt::format(
        R"({{ "include": ["templates/hud"], "templates": {{ {worker} }},
  "objects": [
    {{ "name": "ground", "components": [ {{ "type": "NavGround", "m_min": [-40, -40], "m_max": [40, 40] }} ] }},
    {camera}
    {{ "name": "wnd_upgrade", "active": false, "components": [ {{ "type": "ProbeWindow" }} ] }},
    {{ "name": "hud", "template": "@Hud" }},
    {{ "name": "street_a" }}, {{ "name": "street_b" }},
    {{ "name": "roads", "components": [ {{ "type": "RoadManager" }},
        {{ "type": "RoadProc", "m_roads": ["#street_a", "#street_b"], "m_roadManager": "#roads", "m_truck": "#truck" }} ] }},
    {{ "name": "truck", "position": {truck}, "components": [ {{ "type": "Truck", "m_boxRoot": "#truck/bed" }},
        {{ "type": "BoxCollider", "m_size": [2, 2, 4], "m_center": [0, 1, 0] }}, {{ "type": "Rigidbody", "m_isKinematic": true }} ],
      "children": [ {{ "name": "bed", "children": [ {boxes} ] }} ] }},
    {{ "name": "crew", "components": [ {{ "type": "WorkersHeap", "m_truck": "#truck", "m_workerPref": "@Worker" }} ] }},
    {buildings}
    {{ "name": "game", "components": [
        {{ "type": "GameProc", "m_ui": "#hud", "m_gameUI": "#hud", "m_listObjs": [ {list} ], "m_roadProc": "#roads" }},
        {{ "type": "Game", "m_ui": "#hud", "m_gameProc": "#game" }} ] }}
  ] }})",
        fmt::arg("worker", std::string(kWorkerHead) + (spec.workerAgent ? kWorkerAgent : "") + kWorkerTail),
        fmt::arg("camera", camera), fmt::arg("truck", Vec(spec.truck)), fmt::arg("boxes", boxes),
        fmt::arg("buildings", buildings), fmt::arg("list", list));
}

// The world is made before the types are registered, which is early enough because Load is what
// first reads a scene.
FlowTest::FlowTest() : world(std::make_unique<World>()) {
    RegisterForFlowTests();
}

FlowTest::~FlowTest() = default;

void FlowTest::NewWorld() {
    world.reset();  // the old game goes first: a World remembers the one that was current before it
    world = std::make_unique<World>();
}

void FlowTest::Load(const FlowSceneSpec& spec) {
    PrefStore& store = PrefStore::Instance();
    // One stored brick equals the variant's m_total of 1, so "v0" counts as completed from the
    // start.
    for (const BuildingSpec& b : spec.buildings)
        if (b.canUpgrade) store.SetInt("guid-" + b.name + "-v0", 1);
    store.Save();
    // The small HUD of the game test city (its templates/hud.json).
    world->Service<AssetStore>().SetRoot(TestCityAssets());
    const LoadResult r = LoadSceneText(*world, FlowSceneJson(spec), "flow-test.json");
    // A failed assertion leaves only this function, before the first frame; the calling test
    // carries on unless it checks for a fatal failure.
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? std::string() : r.errors.front());
    Frames(1);
}

void FlowTest::Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(kDt);
}

void FlowTest::Run(float seconds) {
    // Adding a half rounds to the nearest frame, so 0.2 s gives 12 frames even if the division
    // lands just below 12.
    Frames(static_cast<int>(seconds / kDt + 0.5f));
}

bool FlowTest::RunUntil(float seconds, const std::function<bool()>& done) {
    // The condition is tested after each frame, never before the first, so one that already holds
    // still costs a frame. With zero seconds nothing runs and the result is false.
    for (float t = 0; t < seconds; t += kDt) {
        world->Frame(kDt);
        if (done()) return true;
    }
    return false;
}

GameProc& FlowTest::Flow() const {
    // This and the accessors below dereference without a check, so they need a scene that loaded
    // successfully.
    return *world->Find("game")->GetComponent<GameProc>();
}

Game& FlowTest::Driver() const {
    return *world->Find("game")->GetComponent<Game>();
}

GameUI& FlowTest::Hud() const {
    return *world->Find("hud")->GetComponent<GameUI>();
}

WorkersHeap& FlowTest::Crew() const {
    return *world->Find("crew")->GetComponent<WorkersHeap>();
}

Truck& FlowTest::TheTruck() const {
    return *world->Find("truck")->GetComponent<Truck>();
}

TestBuilding& FlowTest::Building(const std::string& name) const {
    return *world->Find(name)->GetComponent<TestBuilding>();
}

ProbeWindow& FlowTest::UpgradeWindow() const {
    return *world->Find("wnd_upgrade")->GetComponent<ProbeWindow>();
}

std::vector<Worker*> FlowTest::Workers() const {
    std::vector<Worker*> out;
    // Empty references are skipped, so the result can be shorter than m_workers. The pointers are
    // not owning.
    for (const Ref<Worker>& w : Crew().m_workers)
        if (w) out.push_back(w.get());
    return out;
}

}  // namespace vb::test
