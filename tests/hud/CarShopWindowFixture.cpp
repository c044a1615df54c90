/*
 * Builds the car shop scene as JSON text and starts a fresh world on it. The constructor runs once
 * per test and prepares what every start needs: the registered component types and the sound file
 * on disk. Start can then be called again and again; each call replaces the world, while the asset
 * folder and the fixture's clock value carry over, which is how a test plays a restart. The row of
 * buttons passes from Start through SceneJson into the loaded objects, which refer to one another
 * by "#" paths, so a renamed object must be renamed in each path to it.
 */
#include "CarShopWindowFixture.h"

#include <fmt/format.h>

#include <fstream>

#include "../audio/TestWav.h"
#include "audio/AudioSystem.h"
#include "game/GameFlowComponents.h"
#include "game/TimeAntiCheat.h"
#include "scenefile/ComponentRegistry.h"
#include "scenefile/SceneFile.h"
#include "services/ADs.h"

namespace vb::test::carshop {
namespace {

// A crossroad of the street's loop, with its two neighbours in order.
std::string Crossroad(const std::string& name, int x, int z, const std::string& first,
                      const std::string& second) {
    // The doubled braces are fmt's escape for literal JSON braces. The neighbour order matters: a
    // car bought at dealer_a spawns at A, whose list is B, D, and the buying test expects B as its
    // next crossroad.
    return fmt::format(R"({{ "name": "{0}", "position": [{1}, 0, {2}], "children": [ {{ "name": "center" }} ],
      "components": [ {{ "type": "Crossroad", "m_nearbyCrs": ["#streets/s0/{3}", "#streets/s0/{4}"],
                         "m_myCenterPoint": "#streets/s0/{0}/center" }},
                      {{ "type": "SphereCollider", "m_radius": 4, "m_isTrigger": true }} ] }})",
                       name, x, z, first, second);
}

// One CarShop component, to be placed inside an object's "components" array.
std::string Shop(const std::string& name, const std::string& spawn) {
    // The five templates are listed in number order, so a button's m_index of 2 picks "@Car2". An
    // index in the row has to stay within 0 to 4.
    return fmt::format(R"({{ "type": "CarShop", "m_carShopName": "{}", "m_spawnPoint": "#streets/s0/{}",
      "m_cars": ["@Car0", "@Car1", "@Car2", "@Car3", "@Car4"] }})",
                       name, spawn);
}

}  // namespace

std::string SceneJson(const std::vector<CarButton>& row) {
    std::string templates, buttons;
    // The front point lies just ahead of the body: the collider is 4 long around z = 0, so it ends
    // at z = 2, and the point is at 2.1. The comma goes before each entry but the first, as JSON
    // allows no trailing one.
    for (int i = 0; i < 5; ++i)
        templates += fmt::format(R"({}"Car{}": {{ "name": "car_{}", "tag": "Car",
      "components": [ {{ "type": "Car", "m_front": "#./front" }},
                      {{ "type": "BoxCollider", "m_size": [1.6, 1.5, 4], "m_center": [1, 0.75, 0] }},
                      {{ "type": "Rigidbody", "m_isKinematic": true }} ],
      "children": [ {{ "name": "front", "position": [1, 0.75, 2.1] }} ] }})",
                                 i ? ", " : "", i, i);
    // Objects are named by place in the row, but sell by row[i].index: with kRow, the button car_0
    // sells the template whose object is named car_1.
    for (size_t i = 0; i < row.size(); ++i)
        buttons += fmt::format(R"({0}{{ "name": "car_{1}", "components": [
        {{ "type": "Button", "m_onClick": [ {{ "m_target": "#ui/wnd_car/cars/car_{1}", "m_method": "BuyCar" }} ] }},
        {{ "type": "BtnCarShop", "m_index": {2}, "m_price": {3}, "m_txtPrice": "#ui/wnd_car/cars/car_{1}/price",
          "m_button": "#ui/wnd_car/cars/car_{1}", "m_btnHighlight": "#ui/wnd_car/cars/car_{1}/frame" }} ],
        "children": [ {{ "name": "price", "components": [ {{ "type": "Text" }} ] }}, {{ "name": "frame" }} ] }})",
                               i ? ", " : "", i, row[i].index, row[i].price);
    // The inserted pieces already have single braces; fmt does not parse argument text again, so
    // they go in unchanged. Of dealer_a's variants v0 starts complete and v1 does not, the state
    // FinishUpgrades turns round.
    return fmt::format(
        R"({{ "templates": {{ {templates} }}, "objects": [
  {{ "name": "sounds", "components": [ {{ "type": "SoundsMan" }} ], "children": [
      {{ "name": "spawn_car", "components": [ {{ "type": "AudioSource", "m_clip": "Sounds/spawn_car.wav" }} ] }} ] }},
  {{ "name": "rig", "components": [ {{ "type": "CameraController", "m_camera": "#rig/cam" }} ],
    "children": [ {{ "name": "cam" }} ] }},
  {{ "name": "game", "components": [ {{ "type": "Game", "m_ui": "#ui", "m_cameraController": "#rig" }} ] }},
  {{ "name": "streets", "children": [ {{ "name": "s0", "children": [ {a}, {b}, {c}, {d} ] }} ] }},
  {{ "name": "roads", "components": [ {{ "type": "TrafficHandler" }},
      {{ "type": "RoadProc", "m_roads": ["#streets/s0"], "m_trafficHandler": "#roads",
        "m_carShops": ["#city/dealer_a", "#city/dealer_b"] }} ] }},
  {{ "name": "city", "children": [
      {{ "name": "dealer_a", "components": [ {{ "type": "BuildClick" }}, {{ "type": "UpgradableBuilding" }}, {shopA} ],
        "children": [ {{ "name": "v0", "components": [ {{ "type": "DealerVariant", "m_complete": true }} ] }},
                      {{ "name": "v1", "components": [ {{ "type": "DealerVariant" }} ] }} ] }},
      {{ "name": "dealer_b", "components": [ {shopB} ] }} ] }},
  {{ "name": "ui", "components": [ {{ "type": "UIProc", "m_game": "#game", "m_wndCarBuy": "#ui/wnd_car" }} ],
    "children": [ {{ "name": "wnd_car", "active": false,
      "components": [ {{ "type": "WndCarBuy", "m_buttonsRoot": "#ui/wnd_car/cars", "m_btnFreeCar": "#ui/wnd_car/free",
                        "m_carShop": "#city/dealer_a", "m_animatorFreeCar": "#ui/wnd_car/free" }} ],
      "children": [
        {{ "name": "cars", "children": [ {buttons} ] }},
        {{ "name": "free", "components": [ {{ "type": "Animator" }},
            {{ "type": "Button", "m_onClick": [ {{ "m_target": "#ui/wnd_car", "m_method": "OnClickRewardedSpawnCar" }} ] }} ] }},
        {{ "name": "close", "components": [
            {{ "type": "Button", "m_onClick": [ {{ "m_target": "#ui/wnd_car", "m_method": "OnClickClose" }} ] }} ] }} ] }} ] }}
] }})",
        fmt::arg("templates", templates), fmt::arg("buttons", buttons),
        fmt::arg("a", Crossroad("A", 0, 0, "B", "D")), fmt::arg("b", Crossroad("B", 30, 0, "C", "A")),
        fmt::arg("c", Crossroad("C", 30, 30, "D", "B")), fmt::arg("d", Crossroad("D", 0, 30, "A", "C")),
        fmt::arg("shopA", Shop("dealer_a", "A")), fmt::arg("shopB", Shop("dealer_b", "C")));
}

CarShopWindowTest::CarShopWindowTest() {
    RegisterAllGameComponents();
    // DealerVariant exists only in these tests, so it is registered here, before a scene that
    // names it is loaded.
    ComponentRegistry::Instance().Register<DealerVariant>();
    const std::vector<uint8_t> wav = MakeWav({1, 8000, 16, 1.0});
    // An ofstream does not create missing folders, so this comes before the write.
    std::filesystem::create_directories(assets.Path() / "Sounds");
    // The path under the asset root must match the scene's m_clip. The temporary stream closes at
    // the end of the statement, so the file is complete before a scene loads.
    std::ofstream(assets.Path() / "Sounds/spawn_car.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
}

void CarShopWindowTest::Start(const std::vector<CarButton>& row, const TempFolder* saves, bool adNetwork) {
    // Destroys the old world first; the assignment alone would build the new one while the old
    // still lived.
    world.reset();
    world = std::make_unique<World>(WorldOptions{7});
    if (saves) {
        ASSERT_TRUE(PrefStore::Instance().Open(saves->Path()));
    }
    // The lambda reads the member at each call, so a test moves the clock just by assigning to
    // now.
    TimeAntiCheat::Instance().SetDeviceClock([this] { return now; });
    world->Service<AudioSystem>().SetMode(AudioMode::Null);
    world->Service<AssetStore>().SetRoot(assets.Path());
    if (adNetwork) ADs::SetDevelopmentMode(false);
    const LoadResult r = LoadSceneText(*world, SceneJson(row), "car-shop.json");
    // A fatal failure only leaves this function, so tests wrap Start in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? std::string() : r.errors.front());
    Frames(1);
}

}  // namespace vb::test::carshop
