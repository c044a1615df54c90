// The windows of the menus: the main menu, the rating window, the message box, the game-over window and
// the desktop ad network's advert card.
#include <fmt/format.h>

#include "HudWindowKit.h"

namespace vb::citygen::windows {

// The component finds its parts by path, so the strings given to Ref must match the names of the
// widgets added below: "settings" under the card, and "sfx" and "vibro" under "settings". Rename a
// widget and its path together.
Widget MainMenu() {
    const std::string name = "wnd_menu", self = "#./" + WindowPath(name);
    const std::string card = WindowPath(name) + "/card/";
    OJson c = Comp("WndMainMenu");
    c["m_settings"] = Ref(card + "settings");
    c["m_sfxMute"] = Ref(card + "settings/sfx");
    c["m_vibroMute"] = Ref(card + "settings/vibro");
    Widget k = Card("Voxburg", 900);
    // Play goes to "#.", the base that the path in self starts from, while the other two buttons
    // call this window's own object.
    k.Add(PillButton("play", kTop, 0, -200, 560, kGreen, "#.", "onClickPlayMain", "Play"));
    k.Add(PillButton("settings_btn", kTop, 0, -360, 560, kBlue, self, "onClickSettings", "Settings", "gear"));
    k.Add(PillButton("rate", kTop, 0, -520, 560, kGold, self, "onClickRateUS", "Rate us", "star"));
    Widget settings("settings", kBottom, 0, 40, 700, 200);
    settings.Inactive();
    // These switches mean "muted", so the caption is the reverse of the switch: while "sfx" is on,
    // the label reads "Sound: off". The template starts with the check hidden and the label at ":
    // on", and the two must agree.
    const auto toggle = [&](const std::string& id, float x, const std::string& thing,
                            const std::string& method) {
        Widget t(id, kCentre, x, 0, 320, kMinTap);
        t.Image("pill", "#e9eef7").Toggle(self, method, Ref(card + "settings/" + id + "/check"));
        t.Add(Widget("check", kLeft, 14, 0, 80, 80).Image("panel", "#e0504a").NoRaycast().Inactive());
        // The stretched caption is 320 - 110 = 210 wide and shifted right by 50, so it runs from
        // 105 to 315. The check ends at 14 + 80 = 94, which leaves them 11 apart.
        t.Add(Widget("caption", kStretch, 50, 0, -110, 0)
                  .Label(thing + ": on", 34, Align::Left, kInk)
                  .Caption(Ref(card + "settings/" + id), thing + ": off", thing + ": on"));
        return t;
    };
    // Switches 320 wide centred at -170 and 170 leave a gap of 20 between them and fit the row of
    // 700.
    settings.Add(toggle("sfx", -170, "Sound", "onClickMute"));
    settings.Add(toggle("vibro", 170, "Vibration", "onClickVibro"));
    k.Add(std::move(settings));
    return Window(name, c, std::move(k));
}

Widget RateWindow() {
    const std::string name = "wnd_rate", self = "#./" + WindowPath(name);
    const std::string card = WindowPath(name) + "/card/";
    OJson c = Comp("WndRateUS");
    c["m_stars"] = Ref(card + "stars");
    c["m_core"] = Ref(WindowPath(name) + "/card");
    c["m_btnRateUs"] = Ref(card + "rate");
    Widget k = Card("Do you like Voxburg?", 640);
    Widget stars("stars", kTop, 0, -170, 800, 150);
    for (int n = 1; n <= 5; ++n) {
        // Star 3 stands in the middle: n = 1 gives x = -300 and n = 5 gives 300. A step of 150
        // leaves 18 between stars of kMinTap, 132.
        Widget star(fmt::format("star_{}", n), kCentre, (static_cast<float>(n) - 3) * 150, 0, kMinTap,
                    kMinTap);
        star.Image("star", "#ffffff5c");
        // Written by hand because Widget::Button has no way to pass an argument. m_intArg carries
        // the star's number, 1 to 5, so the five stars share one method.
        OJson b = Comp("Button");
        OJson call;
        call["m_target"] = self;
        call["m_method"] = "onClickRate";
        call["m_intArg"] = n;
        b["m_onClick"] = OJson::array({call});
        star.Component(b);
        stars.Add(std::move(star));
    }
    // The plate has the same rectangle as the row of stars, so it must let presses through.
    k.Add(Widget("plate", kTop, 0, -170, 800, 150).Image("pill", "#2a3142").NoRaycast());
    k.Add(std::move(stars));
    k.Add(Widget("thanks", kTop, 0, -340, 800, 60).Label("Thank you for playing!", 38, Align::Centre, kInk));
    // Rating needs a star first: the window never sends a rating of 0 stars.
    Widget rate = PillButton("rate", kBottom, 0, 60, 520, kGreen, self, "onClickRateUS", "Rate");
    rate.Unavailable();
    k.Add(std::move(rate));
    k.Add(CloseButton(self, "onClickClose"));
    Widget w = Window(name, c, std::move(k));
    return w;
}

// The component gets the label's path in m_text, so the label must stay named "text" and sit
// directly under the card.
Widget MessageWindow() {
    const std::string name = "wnd_msg", self = "#./" + WindowPath(name);
    OJson c = Comp("wndMessage");
    c["m_text"] = Ref(WindowPath(name) + "/card/text");
    Widget k = Card("", 460);
    k.Add(Widget("text", kTop, 0, -60, 820, 200).Label("", 44, Align::Centre, kInk));
    k.Add(PillButton("ok", kBottom, 0, 50, 400, kGreen, self, "onClickOK", "OK"));
    return Window(name, c, std::move(k));
}

Widget GameOverWindow() {
    const std::string name = "wnd_gameover", self = "#./" + WindowPath(name);
    const std::string card = WindowPath(name) + "/card/";
    OJson c = Comp("WndGameOver");
    c["m_restart"] = Ref(card + "restart");
    c["m_continue"] = Ref(card + "continue");
    c["m_noThanks"] = Ref(card + "no_thanks");
    c["m_txtTimer"] = Ref(card + "continue/timer");
    c["m_txtScores"] = Ref(card + "scores");
    c["m_txtBest"] = Ref(card + "best");
    Widget k = Card("Time is up", 800);
    k.Add(Widget("scores", kTop, 0, -160, 600, 120)
              .Label("0", 90, Align::Centre, kInk)
              .Component(Comp("EffectProc")));
    k.Add(Widget("best", kTop, 0, -280, 600, 60).Label("0", 40, Align::Centre, kInk));
    // Restart and continue have the same rectangle, so they must not be shown together. The
    // template starts with restart visible, and with continue and "no_thanks" hidden.
    k.Add(PillButton("restart", kBottom, 0, 200, 520, kGreen, "#.", "onClickRestart", "Play again"));
    Widget cont =
        PillButton("continue", kBottom, 0, 200, 520, kViolet, "#.", "onClickContinue", "Continue", "play");
    // The timer goes in before the button is added to the card, because Add copies. Its path,
    // "continue/timer", depends on this nesting.
    cont.Add(Widget("timer", kRight, -30, 0, 80, 80).Label("6", 48));
    k.Add(cont.Inactive());
    // Plain text with a full press height: it reaches from 60 to 60 + 132 = 192, just under the
    // buttons that start at 200.
    k.Add(Widget("no_thanks", kBottom, 0, 60, 400, kMinTap)
              .Button(self, "onClickContinueCancel")
              .Label("No thanks", 40, Align::Centre, kInk)
              .Inactive());
    return Window(name, c, std::move(k));
}

// The desktop ad network's advert: over everything while it plays.
Widget AdvertCard() {
    // The component sits on the outer object, which stays active, and only the card inside it
    // starts hidden. The skip button calls that same outer object through self.
    const std::string self = "#./" + WindowPath("advert");
    Widget w("advert", kStretch, 0, 0, 0, 0);
    OJson screen = Comp("AdScreen");
    screen["m_card"] = Ref(WindowPath("advert/card"));
    screen["m_txtTitle"] = Ref(WindowPath("advert/card/title"));
    screen["m_txtTimer"] = Ref(WindowPath("advert/card/timer"));
    w.Component(screen);
    Widget card("card", kStretch, 0, 0, 0, 0);
    card.Image("", "#10131ef2").Inactive();
    card.Add(Widget("title", kCentre, 0, 260, 900, 120).Label("Advert", 80));
    card.Add(Widget("timer", kCentre, 0, 0, 400, 300).Label("15", 220, Align::Centre, kGold));
    card.Add(Widget("note", kCentre, 0, -220, 900, 80)
                 .Label("An advert of the desktop ad network", 36, Align::Centre, "#ffffffa0"));
    card.Add(PillButton("skip", kBottom, 0, 200, 360, "#5a6172", self, "Skip", "Skip"));
    w.Add(std::move(card));
    return w;
}

}  // namespace vb::citygen::windows
