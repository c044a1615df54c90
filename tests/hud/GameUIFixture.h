#pragma once
// A small HUD scene with every widget the main HUD talks to (counters, level label and bar, road and camera
// buttons, the settings panel with its switches, three upgrade buttons, the doubled-bricks button and the
// booster panel), and a fixture that runs it on a fake device clock that keeps pace with the game clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/GameFlowComponents.h"
#include "prefs/PrefStore.h"
#include "scene/World.h"
#include "scenefile/SceneFile.h"
#include "services/AnalyticsSdks.h"
#include "tests/game/SaveFixture.h"
#include "ui/BtnBricksX2.h"
#include "ui/Button.h"
#include "ui/CanvasGroup.h"
#include "ui/GameUI.h"
#include "ui/Text.h"
#include "ui/UpgradeButton.h"

namespace vb::test {

// One upgrade button: the level and price labels and the "free" marker under it.
inline std::string UpgradeButtonJson(const std::string& name, const std::string& handler) {
    return R"({ "name": ")" + name + R"(", "components": [
        { "type": "UpgradeButton", "m_lvlText": "#hud/)" +
           name + R"(/lvl", "m_costText": "#hud/)" + name + R"(/cost", "m_freeText": "#hud/)" + name +
           R"(/free" },
        { "type": "Button", "m_onClick": [ { "m_target": "#hud", "m_method": ")" +
           handler + R"(" } ] },
        { "type": "CanvasGroup" } ],
      "children": [ { "name": "lvl", "components": [ { "type": "Text" } ] },
                    { "name": "cost", "components": [ { "type": "Text" } ] },
                    { "name": "free", "active": false } ] })";
}

inline std::string HudSceneJson() {
    return R"({ "objects": [
  { "name": "hud", "components": [ { "type": "GameUI",
      "m_settings": "#hud/settings", "m_sfxMute": "#hud/settings/sfx", "m_vibroMute": "#hud/settings/vibro",
      "m_imgProgressBar": "#hud/bar", "m_btnRoad": "#hud/road", "m_btnNextUb": "#hud/nextUb",
      "m_btnCurrentObj": "#hud/curObj", "m_btnBrickX2": "#hud/x2", "m_boosterPanel": "#hud/booster",
      "m_speedBtn": "#hud/speed", "m_workersBtn": "#hud/workers", "m_strengthBtn": "#hud/strength",
      "m_txtScore": "#hud/score", "m_txtCoins": "#hud/coins", "m_txtDiamond": "#hud/diamonds",
      "m_txtLevel": "#hud/level", "m_imgCoins": "#hud/coinIcon", "m_imgDiamond": "#hud/diamondIcon" } ],
    "children": [
      { "name": "coins", "components": [ { "type": "Text", "m_text": "0" } ] },
      { "name": "diamonds", "components": [ { "type": "Text", "m_text": "0" } ] },
      { "name": "coinIcon", "components": [ { "type": "Image" } ] },
      { "name": "diamondIcon", "components": [ { "type": "Image" } ] },
      { "name": "score", "components": [ { "type": "Text" } ] },
      { "name": "level", "components": [ { "type": "Text" } ] },
      { "name": "bar", "components": [ { "type": "Image", "m_type": 1 } ] },
      { "name": "road", "components": [ { "type": "Button",
          "m_onClick": [ { "m_target": "#hud", "m_method": "onClickRoad" } ] } ] },
      { "name": "nextUb", "active": false, "components": [ { "type": "Button" } ] },
      { "name": "curObj", "active": false, "components": [ { "type": "Button" } ] },
      { "name": "btnSettings", "components": [ { "type": "Button",
          "m_onClick": [ { "m_target": "#hud", "m_method": "onClickSettings" } ] } ] },
      { "name": "settings", "active": false, "children": [
          { "name": "sfx", "components": [ { "type": "Toggle",
              "m_onValueChanged": [ { "m_target": "#hud", "m_method": "onClickMute" } ] } ] },
          { "name": "vibro", "components": [ { "type": "Toggle",
              "m_onValueChanged": [ { "m_target": "#hud", "m_method": "onClickVibro" } ] } ] } ] },
      )" + UpgradeButtonJson("speed", "onClickSpeed") +
           ",\n      " + UpgradeButtonJson("workers", "onClickWorkers") + ",\n      " +
           UpgradeButtonJson("strength", "onClickStrength") + R"(,
      { "name": "x2", "components": [
          { "type": "BtnBricksX2", "m_txtTimer": "#hud/x2/timer", "m_txtFor5Min": "#hud/x2/offer" },
          { "type": "Button", "m_onClick": [ { "m_target": "#hud/x2", "m_method": "onClickMe" } ] } ],
        "children": [ { "name": "timer", "components": [ { "type": "Text" } ] },
                      { "name": "offer", "components": [ { "type": "Text", "m_text": "x2 for 5 min" } ] } ] },
      { "name": "booster", "active": false,
        "components": [ { "type": "BoosterPanel", "m_fillImage": "#hud/booster/fill" } ],
        "children": [ { "name": "fill", "components": [ { "type": "Image", "m_type": 1 } ] } ] } ] } ] })";
}

class HudTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.05f;  // seconds a frame

    HudTest() {
        RegisterAllGameComponents();
        TimeAntiCheat::Instance().SetDeviceClock(clock.Fn());
    }

    // A new running game (the old one goes first); its store is in memory unless a folder is given.
    void NewGame(const std::filesystem::path& folder = {}) {
        world.reset();
        world = std::make_unique<World>();
        if (!folder.empty()) PrefStore::Instance().Open(folder);
        TimeAntiCheat::Instance().SetDeviceClock(clock.Fn());
    }
    // Loads the HUD; it is created at once and starts with the first frame.
    void Load(const std::string& json = HudSceneJson()) {
        const LoadResult r = LoadSceneText(*world, json, "hud-test.json");
        ASSERT_TRUE(r.ok) << (r.errors.empty() ? std::string() : r.errors.front());
        Frame();
    }
    // One frame; the device clock moves with the game clock, so saved timers run down in step.
    void Frame() {
        clock.Advance(kDt);
        world->Frame(kDt);
    }
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) Frame();
    }

    SceneObject& Obj(const std::string& path) const {
        SceneObject* o = world->Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <typename T>
    T& Get(const std::string& path) const {
        T* c = Obj(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    GameUI& Hud() const { return Get<GameUI>("hud"); }
    UpgradeButton& Upgrade(const std::string& name) const { return Get<UpgradeButton>("hud/" + name); }
    const std::string& TextOf(const std::string& path) const { return Get<Text>(path).GetText(); }
    // A press of the button the player sees; false when it is not pressable.
    bool Press(const std::string& path) { return Get<Button>(path).Click(); }

    // The main-channel events of that name sent so far, oldest first.
    static std::vector<EventParams> Events(std::string_view name) {
        std::vector<EventParams> out;
        for (const auto& e : AnalyticsSdks::Instance().EngineEvents())
            if (e.name == name) out.push_back(e.params);
        return out;
    }
    static std::string Param(const EventParams& params, std::string_view name) {
        const EventValue* v = FindEventParam(params, name);
        return v ? v->Text() : "(none)";
    }

    FakeClock clock;
    std::unique_ptr<World> world = std::make_unique<World>();
};

}  // namespace vb::test
