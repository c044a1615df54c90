#include "HudWindows.h"

#include <fmt/format.h>

namespace vb::citygen {
namespace {

constexpr const char* kDim = "#0b1020a8";  // behind a window: the city stays visible, dimmed
constexpr const char* kPanel = "#fff8ec";  // the window's card
constexpr const char* kInk = "#2a3142";    // text on the card
constexpr const char* kGreen = "#46c35a";
constexpr const char* kBlue = "#3d8de0";
constexpr const char* kViolet = "#8a4fe0";
constexpr const char* kGold = "#ffd24a";

std::string Ref(const std::string& path) {
    return "#./" + path;
}

std::string WindowPath(const std::string& name) {
    return "canvas/" + name;
}

// A window's card: the panel in the middle of the screen with its title.
Widget Card(const std::string& title, float height) {
    Widget card("card", kCentre, 0, 0, 900, height);
    card.Image("panel", kPanel);
    card.Add(Widget("title", kTop, 0, -40, 820, 90).Label(title, 60, Align::Centre, kInk));
    return card;
}

// A window: the dimmed screen that takes every press around its card, and the window's own component.
Widget Window(const std::string& name, OJson component, Widget card) {
    Widget w(name, kStretch, 0, 0, 0, 0);
    w.Image("", kDim).Component(std::move(component)).Inactive();
    w.Add(std::move(card));
    return w;
}

// A pill button on the card with a caption; `icon` is drawn at its left.
Widget PillButton(const std::string& name, Anchor a, float x, float y, float width, const std::string& colour,
                  const std::string& target, const std::string& method, const std::string& caption,
                  const std::string& icon = "") {
    Widget b(name, a, x, y, width, 130);
    b.Image("pill", colour).Button(target, method);
    if (!icon.empty()) b.Add(Widget("icon", kLeft, 24, 0, 84, 84).Image(icon, "#ffffff").NoRaycast());
    b.Add(
        Widget("text", kStretch, icon.empty() ? 0 : 40, 0, icon.empty() ? -20 : -120, 0).Label(caption, 48));
    return b;
}

Widget CloseButton(const std::string& target, const std::string& method) {
    return Widget("close", kTopRight, -20, -20, 96, 96)
        .Image("panel", "#e0504a")
        .Button(target, method)
        .Add(Widget("x", kStretch, 0, 0, 0, 0).Label("X", 50));
}

// A line of the card: an icon and a number ("+100" coins).
Widget Amount(const std::string& name, float y, const std::string& icon, const std::string& text) {
    Widget a(name, kTop, 0, y, 560, 110);
    a.Add(Widget("icon", kLeft, 60, 0, 100, 100).Image(icon, "#ffffff").NoRaycast());
    a.Add(Widget("text", kStretch, 60, 0, -200, 0).Label(text, 70, Align::Centre, kInk));
    return a;
}

Widget UpgradeWindow() {
    const std::string name = "wnd_upgrade", self = "#./" + WindowPath(name);
    const std::string card = WindowPath(name) + "/card/";
    OJson c = Comp("WndBuildUpgrade");
    c["m_btnUpgrade"] = Ref(card + "buy");
    c["m_txtUpgrade"] = Ref(card + "buy/text");
    c["m_txtCoinAmount"] = Ref(card + "reward/text");
    c["m_btnFreeUpgrade"] = Ref(card + "free");
    c["m_animatorFreeUpgrade"] = Ref(card + "free");
    Widget k = Card("Upgrade the building", 760);
    k.Add(Widget("hint", kTop, 0, -140, 820, 60)
              .Label("A new look, and coins for the city", 38, Align::Centre, kInk));
    k.Add(Amount("reward", -220, "coin", "+100"));
    k.Add(PillButton("buy", kBottom, -210, 60, 380, kBlue, self, "UpgradeBuilding", "100", "diamond"));
    Widget free =
        PillButton("free", kBottom, 210, 60, 380, kViolet, self, "OnClickRewardedUpgrade", "Free", "play");
    free.Component(Comp("Animator"));
    k.Add(std::move(free));
    k.Add(CloseButton(self, "Hide"));
    return Window(name, c, std::move(k));
}

Widget CarWindow() {
    const std::string name = "wnd_car", self = "#./" + WindowPath(name);
    const std::string card = WindowPath(name) + "/card/";
    OJson c = Comp("WndCarBuy");
    c["m_buttonsRoot"] = Ref(card + "cars");
    c["m_btnFreeCar"] = Ref(card + "free");
    c["m_animatorFreeCar"] = Ref(card + "free");
    Widget k = Card("Car dealer", 900);
    Widget cars("cars", kTop, 0, -150, 840, 420);
    const int prices[] = {5, 10, 20};
    const char* labels[] = {"City car", "Family car", "Sports car"};
    for (int i = 0; i < 3; ++i) {
        const std::string path = fmt::format("{}cars/car_{}/", card, i);
        Widget b(fmt::format("car_{}", i), kTop, (static_cast<float>(i) - 1) * 280, 0, 260, 400);
        b.Image("panel", "#e9eef7").Button(fmt::format("#./{}cars/car_{}", card, i), "BuyCar");
        OJson btn = Comp("BtnCarShop");
        btn["m_index"] = i;
        btn["m_price"] = prices[i];
        btn["m_txtPrice"] = Ref(path + "price/text");
        btn["m_button"] = Ref(path.substr(0, path.size() - 1));
        btn["m_btnHighlight"] = Ref(path + "highlight");
        b.Component(btn);
        b.Add(Widget("highlight", kStretch, 0, 0, 24, 24).Image("panel", kGold).NoRaycast().Inactive());
        b.Add(Widget("name", kTop, 0, -30, 240, 120).Label(labels[i], 36, Align::Centre, kInk));
        b.Add(Widget("price", kBottom, 0, 24, 220, 100)
                  .Image("pill", kBlue)
                  .NoRaycast()
                  .Add(Widget("icon", kLeft, 12, 0, 70, 70).Image("diamond", "#ffffff").NoRaycast())
                  .Add(Widget("text", kStretch, 30, 0, -90, 0).Label(std::to_string(prices[i]), 44)));
        cars.Add(std::move(b));
    }
    k.Add(std::move(cars));
    Widget free =
        PillButton("free", kBottom, 0, 60, 520, kViolet, self, "OnClickRewardedSpawnCar", "Free car", "play");
    free.Component(Comp("Animator"));
    k.Add(std::move(free));
    k.Add(CloseButton(self, "OnClickClose"));
    return Window(name, c, std::move(k));
}

Widget WinWindow() {
    const std::string name = "wnd_win", self = "#./" + WindowPath(name);
    const std::string card = WindowPath(name) + "/card/";
    OJson c = Comp("wndGameWin");
    c["m_coinsFly"] = "#.";
    c["m_btnGet"] = Ref(card + "get");
    c["m_btnGetX2"] = Ref(card + "x2");
    c["m_txtComplete"] = Ref(card + "title2");
    c["m_txtCoins"] = Ref(card + "reward/text");
    c["m_txtX2"] = Ref(card + "x2/text");
    c["m_animatorX2"] = Ref(card + "x2");
    c["m_instagram"] = Ref(card + "social");
    Widget k = Card("", 820);
    k.Add(Widget("title2", kTop, 0, -30, 820, 170).Label("Building 1 complete!", 58, Align::Centre, kInk));
    k.Add(Amount("reward", -230, "diamond", "+10"));
    Widget x2 = PillButton("x2", kBottom, 0, 220, 600, kViolet, self, "onClickGetX2", "x2 reward", "play");
    x2.Component(Comp("Animator"));
    k.Add(std::move(x2));
    k.Add(PillButton("get", kBottom, 0, 60, 420, kGreen, self, "onClickGet", "Collect"));
    k.Add(Widget("social", kTopLeft, 20, -20, 110, 110)
              .Image("panel", kBlue)
              .Button(self, "onClickInstagram")
              .Add(Widget("icon", kCentre, 0, 0, 84, 84).Image("star", "#ffffff").NoRaycast()));
    return Window(name, c, std::move(k));
}

Widget EventWindow() {
    const std::string name = "wnd_event", self = "#./" + WindowPath(name);
    const std::string card = WindowPath(name) + "/card/";
    OJson c = Comp("WndBuildEvent");
    c["m_btnUpgrade"] = Ref(card + "buy");
    c["m_txtPrice"] = Ref(card + "buy/text");
    c["m_imgBtnCoin"] = Ref(card + "buy/coin");
    c["m_imgBtnDiamonds"] = Ref(card + "buy/diamond");
    c["m_txtProfit"] = Ref(card + "profit/text");
    c["m_imgProfitCoin"] = Ref(card + "profit/coin");
    c["m_imgProfitDiamonds"] = Ref(card + "profit/diamond");
    c["m_btnFreeUpgrade"] = Ref(card + "free");
    c["m_animatorFreeUpgrade"] = Ref(card + "free");
    Widget k = Card("A party in the street", 760);
    k.Add(Widget("hint", kTop, 0, -140, 820, 60)
              .Label("Throw an event and the city pays you back", 36, Align::Centre, kInk));
    Widget profit("profit", kTop, 0, -220, 560, 110);
    profit.Add(Widget("coin", kLeft, 60, 0, 100, 100).Image("coin", "#ffffff").NoRaycast());
    profit.Add(Widget("diamond", kLeft, 60, 0, 100, 100).Image("diamond", "#ffffff").NoRaycast().Inactive());
    profit.Add(Widget("text", kStretch, 60, 0, -200, 0).Label("+100", 70, Align::Centre, kInk));
    k.Add(std::move(profit));
    Widget buy("buy", kBottom, -210, 60, 380, 130);
    buy.Image("pill", kBlue).Button(self, "OnClickStartEvent");
    buy.Add(Widget("coin", kLeft, 24, 0, 84, 84).Image("coin", "#ffffff").NoRaycast());
    buy.Add(Widget("diamond", kLeft, 24, 0, 84, 84).Image("diamond", "#ffffff").NoRaycast().Inactive());
    buy.Add(Widget("text", kStretch, 40, 0, -120, 0).Label("100", 48));
    k.Add(std::move(buy));
    Widget free =
        PillButton("free", kBottom, 210, 60, 380, kViolet, self, "OnClickRewardedUpgrade", "Free", "play");
    free.Component(Comp("Animator"));
    k.Add(std::move(free));
    k.Add(CloseButton(self, "Hide"));
    return Window(name, c, std::move(k));
}

Widget MainMenu() {
    const std::string name = "wnd_menu", self = "#./" + WindowPath(name);
    const std::string card = WindowPath(name) + "/card/";
    OJson c = Comp("WndMainMenu");
    c["m_settings"] = Ref(card + "settings");
    c["m_sfxMute"] = Ref(card + "settings/sfx");
    c["m_vibroMute"] = Ref(card + "settings/vibro");
    Widget k = Card("Voxburg", 900);
    k.Add(PillButton("play", kTop, 0, -200, 560, kGreen, "#.", "onClickPlayMain", "Play"));
    k.Add(PillButton("settings_btn", kTop, 0, -360, 560, kBlue, self, "onClickSettings", "Settings", "gear"));
    k.Add(PillButton("rate", kTop, 0, -520, 560, kGold, self, "onClickRateUS", "Rate us", "star"));
    Widget settings("settings", kBottom, 0, 40, 700, 200);
    settings.Inactive();
    const auto toggle = [&](const std::string& id, float x, const std::string& caption,
                            const std::string& method) {
        Widget t(id, kCentre, x, 0, 320, 110);
        t.Image("pill", "#e9eef7").Toggle(self, method, Ref(card + "settings/" + id + "/check"));
        t.Add(Widget("check", kLeft, 14, 0, 80, 80).Image("panel", "#e0504a").NoRaycast().Inactive());
        t.Add(Widget("caption", kStretch, 50, 0, -110, 0).Label(caption, 34, Align::Left, kInk));
        return t;
    };
    settings.Add(toggle("sfx", -170, "Sound off", "onClickMute"));
    settings.Add(toggle("vibro", 170, "Vibration off", "onClickVibro"));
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
        Widget star(fmt::format("star_{}", n), kCentre, (static_cast<float>(n) - 3) * 150, 0, 130, 130);
        star.Image("star", "#ffffff5c");
        OJson b = Comp("Button");
        OJson call;
        call["m_target"] = self;
        call["m_method"] = "onClickRate";
        call["m_intArg"] = n;
        b["m_onClick"] = OJson::array({call});
        star.Component(b);
        stars.Add(std::move(star));
    }
    k.Add(Widget("plate", kTop, 0, -170, 800, 150).Image("pill", "#2a3142").NoRaycast());
    k.Add(std::move(stars));
    Widget rate = PillButton("rate", kBottom, 0, 60, 520, kGreen, self, "onClickRateUS", "Rate");
    k.Add(std::move(rate));
    k.Add(CloseButton(self, "onClickClose"));
    Widget w = Window(name, c, std::move(k));
    return w;
}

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
    k.Add(PillButton("restart", kBottom, 0, 200, 520, kGreen, "#.", "onClickRestart", "Play again"));
    Widget cont =
        PillButton("continue", kBottom, 0, 200, 520, kViolet, "#.", "onClickContinue", "Continue", "play");
    cont.Add(Widget("timer", kRight, -30, 0, 80, 80).Label("6", 48));
    k.Add(cont.Inactive());
    k.Add(Widget("no_thanks", kBottom, 0, 60, 400, 90)
              .Button(self, "onClickContinueCancel")
              .Label("No thanks", 40, Align::Centre, kInk)
              .Inactive());
    return Window(name, c, std::move(k));
}

// The desktop ad network's advert: over everything while it plays.
Widget AdvertCard() {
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

// The pieces that fly to the counters, copied by the coin flight; the originals stay switched off.
Widget Pieces() {
    Widget p("pieces", kCentre, 0, 0, 0, 0);
    p.Add(Widget("coin", kCentre, 0, 0, 80, 80).Image("coin", "#ffffff").NoRaycast().Inactive());
    p.Add(Widget("diamond", kCentre, 0, 0, 80, 80).Image("diamond", "#ffffff").NoRaycast().Inactive());
    return p;
}

}  // namespace

std::vector<Widget> HudWindows(const std::string& /*game*/, const std::string& /*camera*/) {
    return {Pieces(),   UpgradeWindow(), EventWindow(),   CarWindow(),      WinWindow(),
            MainMenu(), RateWindow(),    MessageWindow(), GameOverWindow(), AdvertCard()};
}

OJson UIProcComponent(const std::string& game) {
    OJson proc = Comp("UIProc");
    proc["m_gameUI"] = "#.";
    proc["m_game"] = "#" + game;
    proc["m_mainMenu"] = Ref(WindowPath("wnd_menu"));
    proc["m_wndGameOver"] = Ref(WindowPath("wnd_gameover"));
    proc["m_wndGameWin"] = Ref(WindowPath("wnd_win"));
    proc["m_wndRateUS"] = Ref(WindowPath("wnd_rate"));
    proc["m_msg"] = Ref(WindowPath("wnd_msg"));
    proc["m_wndBuildUpgrade"] = Ref(WindowPath("wnd_upgrade"));
    proc["WndBuildEvent"] = Ref(WindowPath("wnd_event"));
    proc["m_wndCarBuy"] = Ref(WindowPath("wnd_car"));
    proc["m_bannerCover"] = Ref(WindowPath("banner"));
    return proc;
}

OJson CoinsFlyComponent() {
    OJson fly = Comp("CoinsFlyUI");
    fly["m_coinObj"] = Ref(WindowPath("pieces/coin"));
    fly["m_diamondObj"] = Ref(WindowPath("pieces/diamond"));
    fly["m_coinsTarget"] = Ref("canvas/top/coins/icon");
    fly["m_diamondTarget"] = Ref("canvas/top/diamonds/icon");
    return fly;
}

Widget BannerCover() {
    Widget b("banner", kBottomStretch, 0, 0, 0, 0);
    b.Image("", "#1d2433");
    OJson cover = Comp("BannerCover");
    cover["m_canvas"] = "#./canvas";
    b.Component(cover);
    return b;
}

}  // namespace vb::citygen
