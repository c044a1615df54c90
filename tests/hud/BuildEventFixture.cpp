/*
 * Builds and drives a small game around one kiosk with a build event, for tests that may quit and
 * start it again. EventSceneJson turns an EventSpec into scene text, and Start loads it into a
 * fresh GameRun with silent audio and temporary sound files. The save folder and the clock belong
 * to the fixture and outlast each run, so a second Start continues from the saved state. Run and
 * RunUntil move time on, while the remaining helpers find objects or count pieces, sounds and
 * walkers in the current run.
 */
#include "BuildEventFixture.h"

#include <fmt/format.h>

#include "audio/AudioSystem.h"
#include "audio/NullAudioBackend.h"
#include "crew/WalkersHeap.h"
#include "game/GameFlowComponents.h"
#include "physics/Rigidbody.h"
#include "scenefile/ComponentRegistry.h"
#include "scenefile/SceneFile.h"
#include "services/ADs.h"

namespace vb::test {

// The components refer to each other by "#path" and to templates by "@name", so renaming an object
// here means changing each reference to it as well as the paths used by the helpers below.
std::string EventSceneJson(const EventSpec& spec) {
    // The text ends in a comma because it goes in front of the "normal" child; when empty, the
    // list stays valid JSON. It is passed as an argument and not parsed as a format string, so its
    // braces are single.
    const std::string body =
        spec.upgradableParts
            ? R"({ "name": "body", "components": [ { "type": "UpgradableBuilding" } ], "children": [
                 { "name": "v0", "components": [ { "type": "TestPart", "m_complete": true } ] },
                 { "name": "v1", "components": [ { "type": "TestPart" } ] } ] },)"
            : "";
    // In the format string a doubled brace prints one brace, and single braces mark the named
    // arguments. The currencies are written as the integers of their enum, and the bool prints as
    // true or false, which JSON accepts.
    return fmt::format(
        R"({{ "templates": {{
    "Coin": {{ "name": "coin", "scale": [2, 2, 2], "components": [ {{ "type": "SphereCollider", "m_radius": 0.2 }},
        {{ "type": "Rigidbody", "m_constantForce": [0, -2, 0] }} ] }},
    "Diamond": {{ "name": "diamond", "scale": [3, 3, 3], "components": [ {{ "type": "SphereCollider", "m_radius": 0.2 }},
        {{ "type": "Rigidbody", "m_constantForce": [0, -2, 0] }} ] }},
    "Confetti": {{ "name": "confetti" }},
    "Walker": {{ "name": "walker", "components": [ {{ "type": "Walker" }} ] }} }},
  "objects": [
    {{ "name": "timers", "components": [ {{ "type": "TimerCall" }} ] }},
    {{ "name": "sounds", "components": [ {{ "type": "SoundsMan" }} ], "children": [
        {{ "name": "build_event_start", "components": [ {{ "type": "AudioSource", "m_clip": "Sounds/start.wav" }} ] }},
        {{ "name": "build_event_finish", "components": [ {{ "type": "AudioSource", "m_clip": "Sounds/finish.wav" }} ] }},
        {{ "name": "spawn_coin", "components": [ {{ "type": "AudioSource", "m_clip": "Sounds/coin.wav" }} ] }} ] }},
    {{ "name": "rig", "position": [10, 0, -20], "components": [ {{ "type": "CameraController", "m_camera": "#rig/camera" }} ],
      "children": [ {{ "name": "camera", "tag": "MainCamera", "rotation": [45, 0, 0], "components": [ {{ "type": "Camera" }} ] }} ] }},
    {{ "name": "game", "components": [ {{ "type": "Game", "m_ui": "#hud", "m_cameraController": "#rig" }} ] }},
    {{ "name": "hud", "components": [ {{ "type": "UIProc", "m_game": "#game", "WndBuildEvent": "#hud/wndEvent" }} ],
      "children": [ {{ "name": "coinsTarget" }}, {{ "name": "diamondTarget" }},
        {{ "name": "wndEvent", "active": false, "components": [ {{ "type": "WndBuildEvent",
            "m_btnUpgrade": "#hud/wndEvent/btnPrice", "m_txtPrice": "#hud/wndEvent/txtPrice",
            "m_imgBtnCoin": "#hud/wndEvent/imgBtnCoin", "m_imgBtnDiamonds": "#hud/wndEvent/imgBtnDiamonds",
            "m_txtProfit": "#hud/wndEvent/txtProfit", "m_imgProfitCoin": "#hud/wndEvent/imgProfitCoin",
            "m_imgProfitDiamonds": "#hud/wndEvent/imgProfitDiamonds",
            "m_animatorFreeUpgrade": "#hud/wndEvent/btnFree", "m_btnFreeUpgrade": "#hud/wndEvent/btnFree" }} ],
          "children": [
            {{ "name": "btnPrice", "components": [ {{ "type": "Button",
                "m_onClick": [ {{ "m_target": "#hud/wndEvent", "m_method": "OnClickStartEvent" }} ] }} ] }},
            {{ "name": "txtPrice", "components": [ {{ "type": "Text" }} ] }},
            {{ "name": "imgBtnCoin" }}, {{ "name": "imgBtnDiamonds" }},
            {{ "name": "txtProfit", "components": [ {{ "type": "Text" }} ] }},
            {{ "name": "imgProfitCoin" }}, {{ "name": "imgProfitDiamonds" }},
            {{ "name": "btnFree", "scale": [1.2, 1.2, 1.2], "components": [ {{ "type": "Button",
                "m_onClick": [ {{ "m_target": "#hud/wndEvent", "m_method": "OnClickRewardedUpgrade" }} ] }},
                {{ "type": "Animator", "m_defaultState": "pulse" }} ] }} ] }} ] }},
    {{ "name": "kiosk", "position": [10, 0, 0], "components": [ {{ "type": "BuildClick" }} ], "children": [
        {body}
        {{ "name": "normal" }},
        {{ "name": "party", "active": false, "children": [
            {{ "name": "walkers", "components": [ {{ "type": "WalkersHeap", "m_path": "#kiosk/party/path",
                "m_walkersPref": ["@Walker"], "m_amount": 2 }} ] }},
            {{ "name": "path", "children": [ {{ "name": "p0", "position": [2, 0, 0] }} ] }} ] }},
        {{ "name": "confettiA", "position": [1, 3, 0] }}, {{ "name": "confettiB", "position": [-1, 3, 0] }},
        {{ "name": "event", "components": [ {{ "type": "BuildEvent", "m_nameEvent": "party",
            "m_priceCurrency": {pc}, "m_price": {price}, "m_profitCurrency": {fc}, "m_profit": {profit},
            "m_eventTime": {time}, "m_spawnOnStart": {onStart}, "m_confettiTemplate": "@Confetti",
            "m_notActiveEventObj": ["#kiosk/normal"], "m_activeEventObj": ["#kiosk/party"],
            "m_confettiPoints": ["#kiosk/confettiA", "#kiosk/confettiB"] }} ] }},
        {{ "name": "coins", "position": [0, 4, 0], "components": [ {{ "type": "CoinSpawner",
            "m_coinsTemplate": "@Coin", "m_diamondTemplate": "@Diamond" }} ] }} ] }}
  ] }})",
        fmt::arg("body", body), fmt::arg("pc", static_cast<int>(spec.priceCurrency)),
        fmt::arg("price", spec.price), fmt::arg("fc", static_cast<int>(spec.profitCurrency)),
        fmt::arg("profit", spec.profit), fmt::arg("time", spec.eventTime),
        fmt::arg("onStart", spec.spawnOnStart));
}

BuildEventTest::BuildEventTest() {
    RegisterAllGameComponents();
    // TestPart exists only for the tests, so it is registered apart from the game's components.
    // This must happen before a scene that names it is loaded.
    ComponentRegistry::Instance().Register<TestPart>();
}

BuildEventTest::~BuildEventTest() {
    Quit();
}

// Starts the game, or restarts it with the same save folder and clock.
void BuildEventTest::Start(const EventSpec& spec) {
    // Ends the old run first. Assigning to the pointer alone would build the new run while the old
    // one still existed on the same folder.
    Quit();
    m_run = std::make_unique<GameRun>(folder.Path(), &clock);
    // Played reads its counts from the null backend, so the mode is set before the scene can play
    // anything.
    world().Service<AudioSystem>().SetMode(AudioMode::Null);
    // The sound files must be in place before the scene that names them is loaded.
    m_assets = std::make_unique<TempAssets>(world().Service<AssetStore>());
    m_assets->Write("Sounds/start.wav", MakeWav({1, 8000, 16, 3.0}));
    m_assets->Write("Sounds/finish.wav", MakeWav({1, 8000, 16, 3.0}));
    m_assets->Write("Sounds/coin.wav", MakeWav({1, 8000, 16, 0.1}));
    // Leaves development mode, so the facade works through the ad network.
    if (spec.adNetwork) ADs::SetDevelopmentMode(false);
    const LoadResult r = LoadSceneText(world(), EventSceneJson(spec), "event-test.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? std::string() : r.errors.front());
    // The first run of a test starts with an empty purse; later runs find what the earlier ones left.
    if (!m_restarted) SetPurse(0, 0);
    // Set after the purse was cleared, so a later Start keeps the saved coins and diamonds.
    m_restarted = true;
    // One frame lets the loaded scene run before the test looks at it.
    Run(kDt);
}

// The assets go first: they were made from the run's AssetStore and must not outlive it. Calling
// this with no run does nothing, which the first Start and the destructor rely on.
void BuildEventTest::Quit() {
    m_assets.reset();
    m_run.reset();
}

void BuildEventTest::SetPurse(int coins, int diamonds) {
    // Coins are spent down to zero and then added up to the target. Diamonds take one signed step
    // instead: going from 5 to 2 adds -3.
    Bank::SpendCoins(Bank::CoinsAmount());
    if (coins > 0) Bank::AddCoin(coins);
    Bank::AddDiamonds(diamonds - Bank::DiamondsAmount());
}

void BuildEventTest::Run(float seconds) {
    // Adding a half rounds to the nearest frame. A quotient of 9.9999 would otherwise be cut to 9
    // frames instead of 10.
    const int frames = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < frames; ++i) {
        // The device clock moves by the same step before each frame, so timers on either clock
        // agree.
        clock.Advance(kDt);
        world().Frame(kDt);
    }
}

// Returns the time at which the condition first held, or -1 when the limit passed. It is tested
// only after a frame, so even a condition that already holds costs one frame and returns kDt, not
// 0.
float BuildEventTest::RunUntil(float limit, const std::function<bool()>& done) {
    // The half step of slack keeps rounding in the running sum from dropping the last frame.
    for (float t = kDt; t <= limit + kDt / 2; t += kDt) {
        Run(kDt);
        if (done()) return t;
    }
    return -1;
}

SceneObject& BuildEventTest::Find(const std::string& path) {
    SceneObject* o = world().Find(path);
    EXPECT_NE(o, nullptr) << path;
    // A missing object is reported as a failure, and the root stands in so that the caller still
    // gets a valid reference.
    return o ? *o : world().Root();
}

void BuildEventTest::OpenWindow() {
    Wnd().Show(&Find("kiosk"));
}

// Counts the coins and diamonds under the spawner, whether or not they still have a body.
// Destroyed children are skipped, as they may still be in the list.
int BuildEventTest::Pieces() {
    int n = 0;
    for (const auto& c : Spawner().Object().Children())
        if (!c->IsDestroyed() && (c->Name() == "coin" || c->Name() == "diamond")) ++n;
    return n;
}

// Counts only children that still carry a Rigidbody. A piece that has lost its body is left out
// here but still counted by Pieces.
int BuildEventTest::TumblingPieces() {
    int n = 0;
    for (const auto& c : Spawner().Object().Children())
        if (!c->IsDestroyed() && c->GetComponent<Rigidbody>()) ++n;
    return n;
}

// Relies on the null backend that Start selects, and compares the full clip path, such as
// "Sounds/coin.wav".
int BuildEventTest::Played(const std::string& clip) {
    int n = 0;
    for (const PlayedSound& s : world().Service<AudioSystem>().Null()->History())
        if (s.clip == clip) ++n;
    return n;
}

size_t BuildEventTest::Walkers() {
    return Find("kiosk/party/walkers").GetComponent<WalkersHeap>()->m_walkers.size();
}

// Both halves of the switch must agree. If only one object has changed, this and NormalLook are
// both false.
bool BuildEventTest::EventLook() {
    return Find("kiosk/party").ActiveSelf() && !Find("kiosk/normal").ActiveSelf();
}

bool BuildEventTest::NormalLook() {
    return !Find("kiosk/party").ActiveSelf() && Find("kiosk/normal").ActiveSelf();
}

}  // namespace vb::test
