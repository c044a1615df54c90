/*
 * Writes the test city as scene text, loads it into a fresh world and offers shortcuts to drive it
 * and read it back. The store links the steps: Stand and Load put brick counts there, the variants
 * read them from there, and Stored checks them after a purchase. The constructor opens the store,
 * so a test can call Stand before Load, which parses the scene and plays the first frame. Restart
 * leaves an empty world on the same save folder, so Load has to follow before objects are looked
 * up.
 */
#include "BuildUpgradeFixture.h"

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <stdexcept>

#include "camera/CameraController.h"
#include "game/GameFlowComponents.h"
#include "game/Stats.h"
#include "prefs/PrefStore.h"
#include "scenefile/ComponentRegistry.h"
#include "scenefile/SceneFile.h"
#include "services/ADs.h"
#include "ui/Text.h"

namespace vb::test::upgrade {

int StubVariant::Stored() const {
    // Read from the store on each call and never cached, so a changed count shows at once. A
    // missing key counts as 0 bricks, which leaves the variant unfinished.
    return PrefStore::Instance().GetInt(m_guid, 0);
}

// Records the amount without crediting the bank, so coins paid by a shower are checked through the
// list and not the balance. A wrong piece count or currency fails the running test from here.
void CoinsProbe::Spawn(int count, int coinsToBank, Currency currency) {
    EXPECT_EQ(count, UpgradableBuilding::kUpgradeCoins);
    EXPECT_EQ(currency, Currency::coins);
    paid.push_back(coinsToBank);
}

namespace {

// Children of one upgradable part: Part("left") gives variants with identifiers left-v0 to
// left-v2, the same keys Stand writes. Each variant ends in a comma, and the coins child closes
// the list without one. Doubled braces are literal braces for fmt; the last string is not a
// format, so its braces stay single.
std::string Part(const std::string& name) {
    std::string variants;
    for (int i = 0; i < 3; ++i)
        variants += fmt::format(
            R"({{ "name": "v{1}", "components": [ {{ "type": "UpgradeTestVariant", "m_guid": "{0}-v{1}" }} ] }}, )",
            name, i);
    return variants + R"({ "name": "coins", "components": [ { "type": "UpgradeTestCoins" } ] })";
}

}  // namespace

std::string SceneJson(const TowerSpec& t) {
    std::string fillers, list;
    // Fillers go in twice, as scene objects and as references in the game's building list. Both
    // strings end in a comma because something always follows them.
    for (int i = 0; i < t.fillers; ++i) {
        fillers += fmt::format(
            R"({{ "name": "f{0}", "components": [ {{ "type": "UpgradeTestVariant", "m_guid": "f{0}" }} ] }},)",
            i);
        list += fmt::format(R"("#f{}", )", i);
    }
    // The level table is pasted in as raw JSON, so a spec must supply a valid array. The second
    // window's field is left out entirely unless the spec asks for it.
    const auto clickOf = [&t](const std::string& name) {
        return fmt::format(
            R"({{ "type": "BuildClick", "m_window": "#wnd_upgrade", {0} "m_buySign": "#{1}/sign_up",
              "m_buyCarSign": "#{1}/sign_offer", "m_targetLevel": {2}, "m_allQuadUpdate": {3} }})",
            t.offerWindow ? R"("m_window2": "#wnd_offer",)" : "", name, t.targetLevel, t.allQuad);
    };
    const std::string click = clickOf("tower");
    const std::string signs =
        R"({ "name": "sign_up", "active": false }, { "name": "sign_offer", "active": false })";
    // The trailing comma belongs to this string, since the template puts none after it; without a
    // second tower the whole string is empty.
    const std::string tower2 =
        t.secondTower
            ? fmt::format(R"({{ "name": "tower2", "components": [ {{ "type": "UpgradableBuilding" }}, {} ],
              "children": [ {}, {} ] }},)",
                          clickOf("tower2"), Part("tower2"), signs)
            : std::string();
    // The list runs fillers, tower, optional second tower, unfinished building. The first tower's
    // index therefore equals the number of fillers: with 3 fillers, the purchase test expects id
    // 3.
    if (t.secondTower) list += R"("#tower", )";
    // In the two-part form the parts are found at tower/left and tower/right, but their store keys
    // begin with just left and right. Stand and Stored take the short name, Paid the full path.
    const std::string tower =
        t.twoParts
            ? fmt::format(R"({{ "name": "tower", "components": [ {{ "type": "VoxObjectHub" }}, {} ],
              "children": [ {{ "name": "left", "components": [ {{ "type": "UpgradableBuilding" }} ], "children": [ {} ] }},
                            {{ "name": "right", "components": [ {{ "type": "UpgradableBuilding" }} ], "children": [ {} ] }},
                            {} ] }})",
                          click, Part("left"), Part("right"), signs)
            : fmt::format(R"({{ "name": "tower", "components": [ {{ "type": "UpgradableBuilding" }}, {} ],
              "children": [ {}, {} ] }})",
                          click, Part("tower"), signs);
    return fmt::format(R"({{ "objects": [
    {{ "name": "rig", "components": [ {{ "type": "CameraController", "m_camera": "#rig/cam" }} ],
      "children": [ {{ "name": "cam", "components": [ {{ "type": "Camera" }} ] }} ] }},
    {{ "name": "sounds", "components": [ {{ "type": "SoundsMan" }} ],
      "children": [ {{ "name": "build_upgrade", "components": [ {{ "type": "AudioSource" }} ] }} ] }},
    {{ "name": "hud", "components": [ {{ "type": "GameUI" }},
        {{ "type": "UIProc", "m_game": "#game", "m_gameUI": "#hud", "m_wndBuildUpgrade": "#wnd_upgrade", "WndBuildEvent": "#wnd_offer" }} ] }},
    {{ "name": "wnd_upgrade", "active": false,
      "components": [ {{ "type": "WndBuildUpgrade", "m_btnUpgrade": "#wnd_upgrade/buy", "m_txtUpgrade": "#wnd_upgrade/buy/price",
                        "m_txtCoinAmount": "#wnd_upgrade/reward", "m_btnFreeUpgrade": "#wnd_upgrade/free",
                        "m_animatorFreeUpgrade": "#wnd_upgrade/free" }} ],
      "children": [
        {{ "name": "buy", "components": [ {{ "type": "Button", "m_onClick": [ {{ "m_target": "#wnd_upgrade", "m_method": "UpgradeBuilding" }} ] }} ],
          "children": [ {{ "name": "price", "components": [ {{ "type": "Text" }} ] }} ] }},
        {{ "name": "reward", "components": [ {{ "type": "Text" }} ] }},
        {{ "name": "close", "components": [ {{ "type": "Button", "m_onClick": [ {{ "m_target": "#wnd_upgrade", "m_method": "Hide" }} ] }} ] }},
        {{ "name": "free", "scale": [1.2, 1.2, 1.2],
          "components": [ {{ "type": "Button", "m_onClick": [ {{ "m_target": "#wnd_upgrade", "m_method": "OnClickRewardedUpgrade" }} ] }},
                          {{ "type": "Animator", "m_defaultState": "wiggle" }} ] }} ] }},
    {{ "name": "wnd_offer", "active": false, "components": [ {{ "type": "UpgradeTestOffer" }} ] }},
    {fillers}
    {tower},
    {tower2}
    {{ "name": "next", "components": [ {{ "type": "UpgradeTestVariant", "m_guid": "next", "m_total": 50 }} ] }},
    {{ "name": "game", "components": [
        {{ "type": "GameProc", "m_ui": "#hud", "m_gameUI": "#hud", "m_listObjs": [ {list} "{last}", "#next" ] }},
        {{ "type": "Game", "m_ui": "#hud", "m_gameProc": "#game", "m_cameraController": "#rig" }} ] }}
  ] }})",
                       fmt::arg("fillers", fillers), fmt::arg("tower", tower), fmt::arg("tower2", tower2),
                       fmt::arg("list", list), fmt::arg("last", t.secondTower ? "#tower2" : "#tower"));
}

BuildUpgrade::BuildUpgrade() {
    // The process id separates test processes running in parallel and the counter separates tests
    // within one process, so no two share a save folder.
    static std::atomic<int> counter{0};
    m_save = std::filesystem::temp_directory_path() /
             ("voxburg-upgrade-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Types have to be registered before a scene is loaded, because the scene text refers to
    // components by their type names.
    RegisterAllGameComponents();
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<StubVariant>();
    registry.Register<CoinsProbe>();
    registry.Register<OfferWindow>();
    Restart();
}

BuildUpgrade::~BuildUpgrade() {
    // The world goes before the folder, so its teardown doesn't run against a deleted store.
    world.reset();
    std::filesystem::remove_all(m_save);
}

void BuildUpgrade::Restart() {
    world.reset();  // the old game goes first: a World remembers the one that was current before it
    world = std::make_unique<World>();
    // A failed assertion leaves only this method, so a test that called it carries on with its
    // next line.
    ASSERT_TRUE(PrefStore::Instance().Open(m_save));
    // Set again for each run, so a test that made videos unavailable doesn't affect the next one.
    ADs::SetDevelopmentMode(true);
}

void BuildUpgrade::Stand(const std::string& part, int variant) {
    PrefStore& store = PrefStore::Instance();
    // Writes all three counts, so at most one variant stands: 1 gives 0, 1, 0 and -1 gives 0, 0,
    // 0. Saving makes the state available to a later run.
    for (int i = 0; i < 3; ++i) store.SetInt(fmt::format("{}-v{}", part, i), i == variant ? 1 : 0);
    store.Save();
}

void BuildUpgrade::Load(const TowerSpec& spec, int level) {
    PrefStore& store = PrefStore::Instance();
    // A filler needs one brick, so storing 1 finishes it. Counts and level are set before the
    // scene loads, so the game's first frame already sees them.
    for (int i = 0; i < spec.fillers; ++i) store.SetInt("f" + std::to_string(i), 1);
    store.Save();
    Stats::Instance().SetLevel(level);
    const LoadResult r = LoadSceneText(*world, SceneJson(spec), "upgrade-test.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? std::string() : r.errors.front());
    Frames(1);
}

void BuildUpgrade::Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(kDt);
}

void BuildUpgrade::Run(float seconds) {
    // Adding a half rounds to the nearest frame. Without it, a quotient just under 24 for 0.4 s
    // would be cut to 23.
    Frames(static_cast<int>(seconds / kDt + 0.5f));
}

void BuildUpgrade::SetLevel(int level) {
    Stats::Instance().SetLevel(level);
    // Refreshes only the first tower; a second tower's markers keep their previous state.
    Click().UpdateState();
}

void BuildUpgrade::OpenByTap() {
    Click().ShowWnd();
    ASSERT_TRUE(Wnd().IsVisible());
}

SceneObject& BuildUpgrade::Obj(const std::string& path) const {
    // The lookup has to reach inactive objects too, since Sign reads hidden markers through it.
    SceneObject* o = world->Find(path);
    if (!o) throw std::runtime_error("no object " + path);  // fails the test instead of crashing it
    return *o;
}

std::string BuildUpgrade::TextOf(const std::string& path) const {
    return Obj(path).GetComponent<Text>()->GetText();
}

// Covers the current run only: the probe is created with the scene, so after a restart and a load
// its list starts empty.
std::vector<int> BuildUpgrade::Paid(const std::string& path) const {
    return Obj(path + "/coins").GetComponent<CoinsProbe>()->paid;
}

bool BuildUpgrade::CameraBlocked() const {
    return Obj("rig").GetComponent<CameraController>()->IsBlockMoving();
}

std::vector<int> BuildUpgrade::Stored(const std::string& part) const {
    std::vector<int> out;
    // Reads the store directly, not the scene's variants, so it shows what a restart would find.
    for (int i = 0; i < 3; ++i)
        out.push_back(PrefStore::Instance().GetInt(fmt::format("{}-v{}", part, i), 0));
    return out;
}

std::vector<AnalyticsSdks::EngineEvent> BuildUpgrade::Events(std::string_view name) const {
    std::vector<AnalyticsSdks::EngineEvent> out;
    for (const auto& e : AnalyticsSdks::Instance().EngineEvents())
        if (e.name == name) out.push_back(e);
    return out;
}

int BuildUpgrade::FunnelLines(const std::string& needle) const {
    std::ifstream in(AnalyticsSdks::Instance().EventFilePath());
    int n = 0;
    // A plain text search, not a JSON parse. Callers put quotes into the needle to match a whole
    // value, as with "upgrade_build", and each matching line adds 1.
    for (std::string line; std::getline(in, line);)
        n += line.find("\"funnel\"") != std::string::npos && line.find(needle) != std::string::npos;
    return n;
}

std::string BuildUpgrade::Param(const AnalyticsSdks::EngineEvent& e, std::string_view name) {
    const EventValue* v = FindEventParam(e.params, name);
    return v ? v->Text() : "<none>";
}

}  // namespace vb::test::upgrade
