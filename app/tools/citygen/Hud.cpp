#include "Hud.h"

#include <fmt/format.h>

#include "HudKit.h"
#include "HudSprites.h"
#include "HudWindows.h"

namespace vb::citygen {
namespace {

// Colours of the interface: dark translucent plates under white text, one colour per crew upgrade.
constexpr const char* kPlate = "#1d2433b0";
constexpr const char* kGold = "#ffd24a";
constexpr const char* kGreen = "#46c35a";

std::string Ref(const std::string& path) {
    return "#./" + path;
}

// A counter on a plate: the icon at the left, the number beside it, short once it is large; a tap on the
// plate shows the exact number for a moment.
Widget Counter(const std::string& name, Anchor a, float x, const std::string& icon) {
    Widget w(name, a, x, -30, 330, kMinTap);
    w.Image("pill", kPlate).Button(Ref("canvas/top/" + name + "/text"), "ShowExact");
    w.Add(Widget("icon", kLeft, 8, 0, 92, 92).Image(icon, "#ffffff").NoRaycast().Group());
    w.Add(Widget("text", kStretch, 40, 0, -110, 0)
              .Label("0", 54, Align::Centre)
              .Component(Comp("NumberLabel")));
    return w;
}

Widget UpgradeButton(const std::string& name, const std::string& title, float x, const std::string& colour) {
    const std::string self = "canvas/bottom/" + name;
    Widget w(name, kBottom, x, 170, 320, 250);
    // A light card, so the coloured icon reads; the title carries the upgrade's colour.
    w.Image("panel", "#fff8ec").Button("#.", fmt::format("onClick{}", title)).Group();
    OJson up = Comp("UpgradeButton");
    up["m_lvlText"] = Ref(self + "/lvl");
    up["m_costText"] = Ref(self + "/cost/text");
    up["m_freeText"] = Ref(self + "/free");
    up["m_lockIcon"] = Ref(self + "/lock");
    w.Component(up);
    w.Add(Widget("icon", kTop, -90, -22, 96, 96)
              .Image(name == "speed"     ? "speed"
                     : name == "workers" ? "workers"
                                         : "strength",
                     "#ffffff")
              .NoRaycast());
    w.Add(Widget("title", kTop, 50, -24, 200, 50).Label(title, 36, Align::Left, colour));
    w.Add(Widget("lvl", kTop, 50, -74, 200, 44).Label("lvl 1", 32, Align::Left, "#5a6172"));
    Widget cost("cost", kBottom, 0, 18, 280, 86);
    cost.Image("pill", kPlate).NoRaycast();
    cost.Add(Widget("icon", kLeft, 10, 0, 66, 66).Image("coin", "#ffffff").NoRaycast());
    cost.Add(Widget("text", kStretch, 30, 0, -90, 0).Label("10", 46, Align::Centre));
    w.Add(cost);
    // On the level's row, whose text is short: the title ("Strength") needs the card's whole width.
    w.Add(Widget("lock", kTopRight, -16, -72, 48, 48).Image("lock", "#5a6172").NoRaycast().Inactive());
    w.Add(Widget("free", kBottom, 0, 18, 280, 86)
              .Image("pill", kGreen)
              .NoRaycast()
              .Inactive()
              .Add(Widget("text", kStretch, 0, 0, 0, 0).Label("FREE", 46)));
    return w;
}

Widget TopBar() {
    Widget top("top", kStretch, 0, 0, 0, 0);
    top.Add(Counter("coins", kTopLeft, 36, "coin"));
    top.Add(Counter("diamonds", kTopRight, -36, "diamond"));
    top.Add(Widget("level", kTop, 0, -170, 620, 84).Label("Building 1", 58).Outline());
    top.Add(Widget("building_name", kTop, 0, -250, 620, 54)
                .Label("", 38, Align::Centre, kGold)
                .Outline()
                .Component(Comp("BuildingTitle")));
    Widget bar("progress", kTop, 0, -310, 600, 46);
    bar.Image("pill", kPlate).NoRaycast();
    bar.Add(Widget("fill", kStretch, 0, 0, -24, -14).FilledImage("", kGreen, 0).NoRaycast());
    top.Add(bar);
    // How much of the city stands, beside the current building's bar.
    top.Add(Widget("city", kTop, -400, -310, 170, 46)
                .Label("0 / 0", 34, Align::Centre)
                .Outline()
                .Component(Comp("CityProgress")));
    // The time left of a running event, under the bar.
    Widget event("event", kTop, 0, -440, 360, 64);
    event.Image("pill", "#8a4fe0e6").NoRaycast();
    event.Add(Widget("text", kStretch, 0, 0, -30, 0).Label("Event: 0:00", 36));
    OJson countdown = Comp("EventCountdown");
    countdown["m_plate"] = Ref("canvas/top/event");
    countdown["m_text"] = Ref("canvas/top/event/text");
    top.Component(countdown);
    top.Add(event);
    top.Add(Widget("score", kTop, 0, -364, 300, 40).Label("0", 30, Align::Centre, "#ffffff00").Inactive());
    top.Add(Widget("settings_btn", kTopRight, -36, -176, kMinTap, kMinTap)
                .Image("panel", kPlate)
                .Button("#.", "onClickSettings")
                .Add(Widget("icon", kCentre, 0, 0, 80, 80).Image("gear", "#ffffff").NoRaycast()));
    // Rows of the settings panel, one thumb high with a gap between.
    const auto row = [](int i) { return -20 - static_cast<float>(i) * (kMinTap + 12); };
    Widget settings("settings", kTopRight, -36, -320, 500, -row(5) + 8);
    settings.Image("panel", "#ffffffee").Inactive();
    // The caption says plainly what the switch means now: `onText` while it is on.
    const auto toggle = [](const std::string& name, float y, const std::string& onText,
                           const std::string& offText, const std::string& method) {
        // The whole row takes the press, not only the box: its plate is what the finger hits.
        Widget t(name, kTop, 0, y, 460, kMinTap);
        t.Image("pill", "#eef1f6").Toggle("#.", method, Ref("canvas/top/settings/" + name + "/box/check"));
        t.Add(
            Widget("box", kLeft, 24, 0, 70, 70)
                .Image("panel", "#c9ced8")
                .Add(
                    Widget("check", kCentre, 0, 0, 46, 46).Image("panel", "#e0504a").NoRaycast().Inactive()));
        t.Add(Widget("caption", kStretch, 50, 0, -110, 0)
                  .Label(offText, 36, Align::Left, "#2a3142")
                  .Caption(Ref("canvas/top/settings/" + name), onText, offText));
        return t;
    };
    // The sound and vibration switches are on while muted.
    settings.Add(toggle("sfx", row(0), "Sound: off", "Sound: on", "onClickMute"));
    settings.Add(toggle("vibro", row(1), "Vibration: off", "Vibration: on", "onClickVibro"));
    settings.Add(toggle("motion", row(2), "Reduce motion: on", "Reduce motion: off", "onClickReduceMotion"));
    settings.Add(Widget("text_size", kTop, 0, row(3), 440, kMinTap)
                     .Image("pill", "#3d8de0")
                     .Button("#.", "onClickTextSize")
                     .Add(Widget("text", kStretch, 0, 0, -20, 0).Label("Text size: 100%", 36)));
    settings.Add(
        Widget("rate", kTop, 0, row(4), 440, kMinTap)
            .Image("pill", kGold)
            .Button("#.", "onClickRateUS")
            .AlsoCall("#.", "onClickSettings")  // the panel makes way for what the button opens
            .Add(Widget("text", kStretch, 0, 0, 0, 0).Label("Rate us", 40, Align::Centre, "#5a3a00")));
    top.Add(settings);
    Widget booster("booster", kTop, 0, -394, 420, 40);
    booster.Image("pill", kPlate).Inactive();
    OJson panel = Comp("BoosterPanel");
    panel["m_fillImage"] = Ref("canvas/top/booster/fill");
    booster.Component(panel);
    booster.Add(Widget("fill", kStretch, 0, 0, -24, -12).FilledImage("", "#5ad0ff", 1).NoRaycast());
    top.Add(booster);
    return top;
}

Widget BottomBar() {
    Widget bottom("bottom", kStretch, 0, 0, 0, 0);
    bottom.Add(UpgradeButton("speed", "Speed", -350, "#3d8de0"));
    bottom.Add(UpgradeButton("workers", "Workers", 0, "#e89a2c"));
    bottom.Add(UpgradeButton("strength", "Strength", 350, "#d9534a"));
    bottom.Add(Widget("road", kBottom, 0, 470, 600, 150)
                   .Image("pill", kGreen)
                   .Button("#.", "onClickRoad")
                   .Inactive()
                   .Add(Widget("icon", kLeft, 30, 0, 96, 96).Image("road", "#ffffff").NoRaycast())
                   .Add(Widget("text", kStretch, 50, 0, -130, 0).Label("Open the road", 52)));
    bottom.Add(Widget("next_ub", kBottomLeft, 36, 470, 140, 140)
                   .Image("panel", kPlate)
                   .Button("#.", "OnClickNextUb")
                   .Inactive()
                   .Add(Widget("icon", kCentre, 0, 0, 96, 96).Image("star", kGold).NoRaycast()));
    bottom.Add(Widget("current", kBottomRight, -36, 470, 140, 140)
                   .Image("panel", kPlate)
                   .Button("#.", "OnClickToCurBuildind")
                   .Inactive()
                   .Add(Widget("icon", kCentre, 0, 0, 96, 96).Image("target", "#ffffff").NoRaycast()));
    Widget x2("x2", kLeft, 36, 120, 240, 150);
    x2.Image("panel", "#8a4fe0").Button("#./canvas/bottom/x2", "onClickMe").Inactive();
    OJson btn = Comp("BtnBricksX2");
    btn["m_txtTimer"] = Ref("canvas/bottom/x2/timer");
    btn["m_txtFor5Min"] = Ref("canvas/bottom/x2/offer");
    x2.Component(btn);
    x2.Add(Widget("title", kTop, 0, -10, 220, 60).Label("x2 bricks", 40));
    x2.Add(Widget("offer", kBottom, 0, 14, 220, 60).Label("5 min", 40, Align::Centre, kGold));
    x2.Add(Widget("timer", kBottom, 0, 14, 220, 60).Label("05:00", 40).Inactive());
    bottom.Add(x2);
    // Across from the x2 button: a rewarded video for a short burst of double walking speed. The holder
    // stays on and shows or hides its button.
    Widget boost("speed_boost", kRight, -36, 120, 240, 150);
    OJson booster = Comp("BtnSpeedBooster");
    booster["m_gameUI"] = "#.";
    booster["m_button"] = Ref("canvas/bottom/speed_boost/button");
    boost.Component(booster);
    Widget button("button", kStretch, 0, 0, 0, 0);
    button.Image("panel", "#3d8de0").Button("#./canvas/bottom/speed_boost", "onClickMe").Inactive();
    button.Add(Widget("icon", kTop, 0, -8, 80, 80).Image("speed", "#ffffff").NoRaycast());
    button.Add(Widget("offer", kBottom, 0, 10, 220, 56).Label("Hurry!", 40, Align::Centre, kGold));
    boost.Add(std::move(button));
    bottom.Add(boost);
    // A first-run hint, just above the buttons it talks about; a tap puts it away.
    Widget hint("hint", kBottom, 0, 640, 1000, kMinTap);
    hint.Image("panel", "#1d2433e6").Button("#.", "Dismiss").Inactive();
    hint.Add(Widget("text", kStretch, 0, 0, -40, 0).Label("", 38, Align::Centre));
    bottom.Add(hint);
    return bottom;
}

OJson PopupsComponent() {
    OJson c = Comp("DeliveryPopups");
    c["m_template"] = Ref("canvas/popups/plus");
    c["m_layer"] = Ref("canvas/popups");
    return c;
}

OJson AccessibilityComponent() {
    OJson c = Comp("AccessibilitySettings");
    c["m_txtTextSize"] = Ref("canvas/top/settings/text_size/text");
    c["m_reduceMotion"] = Ref("canvas/top/settings/motion");
    return c;
}

OJson HintsComponent() {
    const std::string b = "canvas/bottom/";
    OJson hints = Comp("Hints");
    hints["m_panel"] = Ref(b + "hint");
    hints["m_text"] = Ref(b + "hint/text");
    hints["m_crewButtons"] = OJson::array({Ref(b + "speed"), Ref(b + "workers"), Ref(b + "strength")});
    hints["m_navButtons"] = OJson::array({Ref(b + "current"), Ref(b + "next_ub")});
    return hints;
}

OJson GameUI(const std::string& game) {
    const std::string b = "canvas/bottom/", t = "canvas/top/";
    OJson ui = Comp("GameUI");
    ui["m_gameProc"] = "#" + game;
    ui["m_settings"] = Ref(t + "settings");
    ui["m_sfxMute"] = Ref(t + "settings/sfx");
    ui["m_vibroMute"] = Ref(t + "settings/vibro");
    ui["m_imgProgressBar"] = Ref(t + "progress/fill");
    ui["m_btnRoad"] = Ref(b + "road");
    ui["m_btnNextUb"] = Ref(b + "next_ub");
    ui["m_btnCurrentObj"] = Ref(b + "current");
    ui["m_btnBrickX2"] = Ref(b + "x2");
    ui["m_boosterPanel"] = Ref(t + "booster");
    ui["m_speedBtn"] = Ref(b + "speed");
    ui["m_workersBtn"] = Ref(b + "workers");
    ui["m_strengthBtn"] = Ref(b + "strength");
    ui["m_txtScore"] = Ref(t + "score");
    ui["m_txtCoins"] = Ref(t + "coins/text");
    ui["m_txtDiamond"] = Ref(t + "diamonds/text");
    ui["m_txtLevel"] = Ref(t + "level");
    ui["m_imgCoins"] = Ref(t + "coins/icon");
    ui["m_imgDiamond"] = Ref(t + "diamonds/icon");
    return ui;
}

}  // namespace

void AddHud(Output& out, const std::string& game, const std::string& camera) {
    AddHudSprites(out);
    AddAppIcons(out);
    // The canvas places itself over the screen: it has no rectangle of its own to author.
    OJson canvas;
    canvas["name"] = "canvas";
    OJson c = Comp("Canvas");
    c["m_matchWidthOrHeight"] = 0.5;
    canvas["components"] = OJson::array({c});
    // What each delivery earned rises from the site, under the bars and windows. The top bar comes after
    // the bottom one: its settings panel opens over the buttons at the sides.
    Widget popups("popups", kStretch, 0, 0, 0, 0);
    popups.Add(
        Widget("plus", kCentre, 0, 0, 300, 70).Label("+1", 50, Align::Centre, kGold).Outline().Inactive());
    canvas["children"] =
        OJson::array({popups.Json(), BottomBar().Json(), TopBar().Json(), BannerCover().Json()});
    for (const Widget& w : HudWindows(game, camera)) canvas["children"].push_back(w.Json());

    OJson root;
    root["name"] = "hud";
    root["components"] = OJson::array({GameUI(game), UIProcComponent(game), CoinsFlyComponent(),
                                       HintsComponent(), PopupsComponent(), AccessibilityComponent()});
    root["children"] = OJson::array({canvas});
    OJson file;
    file["templates"][kHudTemplate] = root;
    out.AddText(kHudTemplateFile, JsonText(file));
}

}  // namespace vb::citygen
