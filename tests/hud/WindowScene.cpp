/*
 * Builds the interface scene that the window tests share and gives them the tools to drive it. The
 * constructor makes the component types known and places the building, Load turns the JSON text
 * into objects of the same world and runs one frame, and from then on a test presses buttons by
 * path, steps time in fixed frames and reads back analytics events. Registration has to come
 * before Load, because the scene names its components by type string. The world belongs to the
 * fixture, while the registry, camera context and analytics are reached through global accessors.
 */
#include "WindowScene.h"

#include "camera/CameraContext.h"
#include "game/GameFlowComponents.h"
#include "scenefile/ComponentRegistry.h"
#include "scenefile/SceneFile.h"
#include "services/AnalyticsSdks.h"
#include "ui/Button.h"

namespace vb::hudtest {

// A value that starts with # is an object's path from the root, so renaming or moving an object
// here means changing the references to it and the paths the tests use. A button acts through
// m_target and m_method: a press on ui/win/next calls onClickNext on ui, not on the win window
// itself.
std::string WindowSceneJson() {
    // The windows all start inactive, so nothing is open when a test begins. Game is disabled but
    // still present, because UIProc refers to it. The five star buttons share onClickRate and
    // differ only in m_intArg, 1 to 5, and rateUs starts out not interactable.
    return R"({ "objects": [
  { "name": "console",
    "components": [ { "type": "OutTo", "m_core": "#console/core", "m_text": "#console/core/text", "m_buttons": "#console/buttons" } ],
    "children": [ { "name": "core", "children": [ { "name": "text", "components": [ { "type": "Text" } ] } ] },
                  { "name": "buttons", "children": [ { "name": "btn", "components": [ { "type": "Button" } ] } ] } ] },
  { "name": "rig",
    "components": [ { "type": "CameraController", "m_camera": "#rig/cam", "m_moveToTime": 0.5, "m_zoomDuration": 0.25 } ],
    "children": [ { "name": "cam", "tag": "MainCamera", "rotation": [50, 0, 0], "components": [ { "type": "Camera" } ] } ] },
  { "name": "game", "components": [ { "type": "Game", "enabled": false, "m_ui": "#ui", "m_cameraController": "#rig" } ] },
  { "name": "ui",
    "components": [ { "type": "Canvas" }, { "type": "GameUI" },
      { "type": "UIProc", "m_gameUI": "#ui", "m_game": "#game", "m_mainMenu": "#ui/menu", "m_wndGameOver": "#ui/gameover",
        "m_wndGameWin": "#ui/win", "m_wndRateUS": "#ui/rate", "m_msg": "#ui/msg", "m_wndBuildUpgrade": "#ui/upgrade",
        "WndBuildEvent": "#ui/event", "m_wndCarBuy": "#ui/carbuy" } ],
    "children": [
      { "name": "menu", "active": false,
        "components": [ { "type": "WndMainMenu", "m_settings": "#ui/menu/settings", "m_sfxMute": "#ui/menu/settings/sfx",
                          "m_vibroMute": "#ui/menu/settings/vibro" } ],
        "children": [
          { "name": "btnSettings", "components": [ { "type": "Button", "m_onClick": [ { "m_target": "#ui/menu", "m_method": "onClickSettings" } ] } ] },
          { "name": "btnRate", "components": [ { "type": "Button", "m_onClick": [ { "m_target": "#ui/menu", "m_method": "onClickRateUS" } ] } ] },
          { "name": "btnPlay", "components": [ { "type": "Button", "m_onClick": [ { "m_target": "#ui", "m_method": "onClickPlayMain" } ] } ] },
          { "name": "settings", "children": [
            { "name": "sfx", "components": [ { "type": "Toggle", "m_onValueChanged": [ { "m_target": "#ui/menu", "m_method": "onClickMute" } ] } ] },
            { "name": "vibro", "components": [ { "type": "Toggle", "m_onValueChanged": [ { "m_target": "#ui/menu", "m_method": "onClickVibro" } ] } ] } ] } ] },
      { "name": "gameover", "active": false,
        "components": [ { "type": "WndGameOver", "m_restart": "#ui/gameover/restart", "m_continue": "#ui/gameover/continue",
                          "m_noThanks": "#ui/gameover/noThanks", "m_txtTimer": "#ui/gameover/timer",
                          "m_txtScores": "#ui/gameover/scores", "m_txtBest": "#ui/gameover/best" } ],
        "children": [
          { "name": "restart", "components": [ { "type": "Button", "m_onClick": [ { "m_target": "#ui", "m_method": "onClickRestart" } ] } ] },
          { "name": "continue", "components": [ { "type": "Button", "m_onClick": [ { "m_target": "#ui", "m_method": "onClickContinue" } ] } ] },
          { "name": "noThanks", "components": [ { "type": "Button",
              "m_onClick": [ { "m_target": "#ui/gameover", "m_method": "onClickContinueCancel" } ] } ] },
          { "name": "timer", "components": [ { "type": "Text" } ] },
          { "name": "scores", "components": [ { "type": "Text" }, { "type": "EffectProc" } ] },
          { "name": "best", "components": [ { "type": "Text" } ] } ] },
      { "name": "win", "active": false, "components": [ { "type": "wndGameWin" } ],
        "children": [ { "name": "next", "components": [ { "type": "Button", "m_onClick": [ { "m_target": "#ui", "m_method": "onClickNext" } ] } ] } ] },
      { "name": "rate", "active": false,
        "components": [ { "type": "WndRateUS", "m_stars": "#ui/rate/stars", "m_btnRateUs": "#ui/rate/rateUs" } ],
        "children": [
          { "name": "stars", "children": [
            { "name": "s1", "components": [ { "type": "Image", "m_color": [1, 1, 1, 0.36] },
                { "type": "Button", "m_onClick": [ { "m_target": "#ui/rate", "m_method": "onClickRate", "m_intArg": 1 } ] } ] },
            { "name": "s2", "components": [ { "type": "Image", "m_color": [1, 1, 1, 0.36] },
                { "type": "Button", "m_onClick": [ { "m_target": "#ui/rate", "m_method": "onClickRate", "m_intArg": 2 } ] } ] },
            { "name": "s3", "components": [ { "type": "Image", "m_color": [1, 1, 1, 0.36] },
                { "type": "Button", "m_onClick": [ { "m_target": "#ui/rate", "m_method": "onClickRate", "m_intArg": 3 } ] } ] },
            { "name": "s4", "components": [ { "type": "Image", "m_color": [1, 1, 1, 0.36] },
                { "type": "Button", "m_onClick": [ { "m_target": "#ui/rate", "m_method": "onClickRate", "m_intArg": 4 } ] } ] },
            { "name": "s5", "components": [ { "type": "Image", "m_color": [1, 1, 1, 0.36] },
                { "type": "Button", "m_onClick": [ { "m_target": "#ui/rate", "m_method": "onClickRate", "m_intArg": 5 } ] } ] } ] },
          { "name": "rateUs", "components": [ { "type": "Button", "m_interactable": false,
              "m_onClick": [ { "m_target": "#ui/rate", "m_method": "onClickRateUS" } ] } ] },
          { "name": "close", "components": [ { "type": "Button", "m_onClick": [ { "m_target": "#ui/rate", "m_method": "onClickClose" } ] } ] } ] },
      { "name": "msg", "active": false, "components": [ { "type": "wndMessage", "m_text": "#ui/msg/text" } ],
        "children": [ { "name": "text", "components": [ { "type": "Text" } ] },
                      { "name": "ok", "components": [ { "type": "Button", "m_onClick": [ { "m_target": "#ui/msg", "m_method": "onClickOK" } ] } ] } ] },
      { "name": "upgrade", "active": false, "components": [ { "type": "CountingUpgradeWindow" } ] },
      { "name": "event", "active": false, "components": [ { "type": "CountingEventWindow" } ] },
      { "name": "carbuy", "active": false, "components": [ { "type": "CountingCarWindow" } ] } ] } ] })";
}

// Leaves the scene unloaded on purpose of order: a test can still prepare stored state first, as
// StartUpTest does with the preferences and the mute switches before it calls Load.
WindowSceneTest::WindowSceneTest() {
    RegisterAllGameComponents();
    ComponentRegistry& registry = ComponentRegistry::Instance();
    // These three types exist only for the tests, yet the scene text names them, so they need
    // registering next to the game's own components or the load could not create them.
    registry.Register<CountingUpgradeWindow>();
    registry.Register<CountingEventWindow>();
    registry.Register<CountingCarWindow>();
    // Made in code rather than in the scene text, so that the tests hold a pointer to it and can
    // pass it to Show as the sender.
    building = &world.CreateObject("building");
    building->SetPosition(kBuildingPos);
    // The lambda reads the member each time it is called, so pointing building at another object
    // also changes the camera's target.
    CameraContext::Get().SetCurrentTarget([this] { return building; });
}

void WindowSceneTest::Load() {
    const LoadResult r = LoadSceneText(world, WindowSceneJson(), "windows.json");
    // A failed assertion returns from Load before the frame runs. The first error is shown only if
    // there is one, since front() on an empty list is undefined.
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? std::string() : r.errors.front());
    Frames(1);
}

// A step of 1/64 s is exact in binary, so the float itself carries no rounding. Wait rounds to the
// nearest whole frame before it calls this: 0.2 s gives 12.8 + 0.5, cut to 13 frames. A count of
// zero or less runs nothing.
void WindowSceneTest::Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
}

bool WindowSceneTest::Press(const std::string& path) const {
    // Looked up as Selectable, so that one call serves both Button and Toggle.
    return Get<Selectable>(path).Click();
}

std::optional<EventParams> WindowSceneTest::LastEvent(const std::string& name) const {
    const auto& events = AnalyticsSdks::Instance().EngineEvents();
    // Walks the events from the back, so the first match is the newest: of two events with the
    // same name, the later one's parameters are returned, as a copy.
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->name == name) return it->params;
    return std::nullopt;
}

int IntParam(const EventParams& params, std::string_view name) {
    const EventValue* v = FindEventParam(params, name);
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
    // void. A missing parameter therefore fails the test and still yields -1 instead of following
    // a null pointer.
    EXPECT_NE(v, nullptr) << name;
    return v ? v->AsInt() : -1;
}

}  // namespace vb::hudtest
