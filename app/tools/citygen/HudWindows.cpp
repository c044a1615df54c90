/*
 * Builds the upgrade, event, car and win windows as widget trees, and the components on the
 * template's root that refer to them. Each window function first fills its component with
 * references to child widgets by path, then builds those children under the same names, so a
 * renamed widget must be renamed in its reference too. Buttons name a target object and a method,
 * mostly on the window's own component. HudWindows() puts these windows in drawing order with the
 * ones from the menus, while UIProcComponent() and CoinsFlyComponent() repeat the paths that lead
 * to them.
 */
#include "HudWindows.h"

#include <fmt/format.h>

#include "HudWindowKit.h"

namespace vb::citygen {
using namespace windows;
namespace {

// `self` is a full reference for the buttons' target, while `card` is a bare path that Ref()
// completes: card + "buy" becomes "#./canvas/wnd_upgrade/card/buy". The "/card/" part works
// because Card() names its widget "card" and Window() adds it as a child.
Widget UpgradeWindow() {
    const std::string name = "wnd_upgrade", self = "#./" + WindowPath(name);
    const std::string card = WindowPath(name) + "/card/";
    OJson c = Comp("WndBuildUpgrade");
    c["m_btnUpgrade"] = Ref(card + "buy");
    c["m_txtUpgrade"] = Ref(card + "buy/text");
    // The "text" child is made inside Amount(), and the one under "buy" inside PillButton(), so
    // these references depend on the names used there.
    c["m_txtCoinAmount"] = Ref(card + "reward/text");
    c["m_btnFreeUpgrade"] = Ref(card + "free");
    c["m_animatorFreeUpgrade"] = Ref(card + "free");
    Widget k = Card("Upgrade the building", 640);
    k.Add(Widget("hint", kTop, 0, -140, 820, 60)
              .Label("A new look, and coins for the city", 38, Align::Centre, kInk));
    k.Add(Amount("reward", -220, "coin", "+100"));
    // The two pills share the bottom row: centred at -210 and 210 and 380 wide, they cover -400 to
    // -20 and 20 to 400, which leaves a gap of 40 and stays within the card.
    k.Add(PillButton("buy", kBottom, -210, 60, 380, kBlue, self, "UpgradeBuilding", "100", "diamond"));
    Widget free =
        PillButton("free", kBottom, 210, 60, 380, kViolet, self, "OnClickRewardedUpgrade", "Free", "play");
    // m_animatorFreeUpgrade refers to the button itself, so the Animator has to sit on this widget
    // and not on a child.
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
        // Ends in a slash so that child names can be appended; the reference to the car's own
        // widget cuts that slash off again.
        const std::string path = fmt::format("{}cars/car_{}/", card, i);
        // Offsets from the middle of the row are -280, 0 and 280, so cars 260 wide stand 20 apart
        // and take 820 of the row's 840.
        Widget b(fmt::format("car_{}", i), kTop, (static_cast<float>(i) - 1) * 280, 0, 260, 400);
        // The press goes to the car's own widget, which carries the BtnCarShop with its index and
        // price, and not to the window as with the other buttons here.
        b.Image("panel", "#e9eef7").Button(fmt::format("#./{}cars/car_{}", card, i), "BuyCar");
        OJson btn = Comp("BtnCarShop");
        btn["m_index"] = i;
        btn["m_price"] = prices[i];
        btn["m_txtPrice"] = Ref(path + "price/text");
        btn["m_button"] = Ref(path.substr(0, path.size() - 1));
        btn["m_btnHighlight"] = Ref(path + "highlight");
        btn["m_picture"] = Ref(path + "picture");
        b.Component(btn);
        // Added before the name, picture and price, so that those are drawn over it. It starts
        // switched off and takes no presses.
        b.Add(Widget("highlight", kStretch, 0, 0, 24, 24).Image("panel", kGold).NoRaycast().Inactive());
        b.Add(Widget("name", kTop, 0, -16, 240, 60).Label(labels[i], 36, Align::Centre, kInk));
        b.Add(Widget("picture", kTop, 0, -80, 216, 192).Image("", "#ffffff").NoRaycast());
        b.Add(Widget("price", kBottom, 0, 24, 220, 100)
                  .Image("pill", kBlue)
                  .NoRaycast()
                  .Add(Widget("icon", kLeft, 12, 0, 70, 70).Image("diamond", "#ffffff").NoRaycast())
                  .Add(Widget("text", kStretch, 30, 0, -90, 0).Label(std::to_string(prices[i]), 44)));
        cars.Add(std::move(b));
    }
    k.Add(std::move(cars));
    k.Add(Widget("what", kTop, 0, -585, 820, 100)
              .Label("Every car you buy drives the streets of your city", 36, Align::Centre, kInk));
    Widget free =
        PillButton("free", kBottom, 0, 60, 520, kViolet, self, "OnClickRewardedSpawnCar", "Free car", "play");
    free.Component(Comp("Animator"));
    k.Add(std::move(free));
    k.Add(CloseButton(self, "OnClickClose"));
    return Window(name, c, std::move(k));
}

// Built without a close button: the choices on the card are "x2", "get" and "social", each calling
// a method of the window's component.
Widget WinWindow() {
    const std::string name = "wnd_win", self = "#./" + WindowPath(name);
    const std::string card = WindowPath(name) + "/card/";
    OJson c = Comp("wndGameWin");
    // The template's root itself, which is where the component from CoinsFlyComponent() belongs.
    c["m_coinsFly"] = "#.";
    c["m_btnGet"] = Ref(card + "get");
    c["m_btnGetX2"] = Ref(card + "x2");
    c["m_txtComplete"] = Ref(card + "title2");
    c["m_txtName"] = Ref(card + "name");
    c["m_txtCoins"] = Ref(card + "reward/text");
    c["m_txtX2"] = Ref(card + "x2/text");
    c["m_animatorX2"] = Ref(card + "x2");
    c["m_instagram"] = Ref(card + "social");
    // The card's own title stays empty because this window uses "title2", which is taller (170
    // against 90) and is the one m_txtComplete refers to.
    Widget k = Card("", 820);
    k.Add(Widget("title2", kTop, 0, -30, 820, 170).Label("Building 1 complete!", 58, Align::Centre, kInk));
    k.Add(Widget("name", kTop, 0, -196, 820, 60).Label("", 42, Align::Centre, kBlue));
    k.Add(Amount("reward", -262, "diamond", "+10"));
    Widget x2 = PillButton("x2", kBottom, 0, 220, 600, kViolet, self, "onClickGetX2", "x2 reward", "play");
    x2.Component(Comp("Animator"));
    k.Add(std::move(x2));
    k.Add(PillButton("get", kBottom, 0, 60, 420, kGreen, self, "onClickGet", "Collect"));
    k.Add(Widget("social", kTopLeft, 16, -16, kMinTap, kMinTap)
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
    // Price and profit each have a coin and a diamond icon at the same spot. The coin starts
    // switched on and the diamond off; whoever switches one on must switch the other off, or they
    // overlap.
    c["m_imgBtnCoin"] = Ref(card + "buy/coin");
    c["m_imgBtnDiamonds"] = Ref(card + "buy/diamond");
    c["m_txtProfit"] = Ref(card + "profit/text");
    c["m_imgProfitCoin"] = Ref(card + "profit/coin");
    c["m_imgProfitDiamonds"] = Ref(card + "profit/diamond");
    c["m_btnFreeUpgrade"] = Ref(card + "free");
    c["m_animatorFreeUpgrade"] = Ref(card + "free");
    Widget k = Card("A party in the street", 640);
    k.Add(Widget("hint", kTop, 0, -140, 820, 60)
              .Label("Throw an event and the city pays you back", 36, Align::Centre, kInk));
    // Laid out like Amount(), but by hand, since Amount() makes a single child called "icon" and
    // here two named icons are needed.
    Widget profit("profit", kTop, 0, -220, 560, 110);
    profit.Add(Widget("coin", kLeft, 60, 0, 100, 100).Image("coin", "#ffffff").NoRaycast());
    profit.Add(Widget("diamond", kLeft, 60, 0, 100, 100).Image("diamond", "#ffffff").NoRaycast().Inactive());
    profit.Add(Widget("text", kStretch, 60, 0, -200, 0).Label("+100", 70, Align::Centre, kInk));
    k.Add(std::move(profit));
    // The same goes for this pill: it repeats PillButton()'s measures for a button with an icon
    // (icon 84 at 24, text shifted by 40 and narrowed by 120), so a change there has to be copied
    // here to keep the two pills alike.
    Widget buy("buy", kBottom, -210, 60, 380, kMinTap);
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

// The pieces that fly to the counters, copied by the coin flight; the originals stay switched off.
Widget Pieces() {
    // A holder without size of its own. The child names are part of the paths in
    // CoinsFlyComponent().
    Widget p("pieces", kCentre, 0, 0, 0, 0);
    p.Add(Widget("coin", kCentre, 0, 0, 80, 80).Image("coin", "#ffffff").NoRaycast().Inactive());
    p.Add(Widget("diamond", kCentre, 0, 0, 80, 80).Image("diamond", "#ffffff").NoRaycast().Inactive());
    return p;
}

}  // namespace

// The order of this list is the drawing order, so a window that must cover another has to come
// after it. The banner is not among them; BannerCover() makes it separately.
std::vector<Widget> HudWindows(const std::string& /*game*/, const std::string& /*camera*/) {
    return {Pieces(),   UpgradeWindow(), EventWindow(),   CarWindow(),      WinWindow(),
            MainMenu(), RateWindow(),    MessageWindow(), GameOverWindow(), AdvertCard()};
}

// The names after WindowPath() must equal those given to the widgets, such as "wnd_win" in
// WinWindow(). `game` gets a bare "#", without the "./" that Ref() puts before paths from the
// template's root.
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

// Has to be placed directly under the canvas with the name "banner", as m_bannerCover looks for
// "canvas/banner". It starts with no height.
Widget BannerCover() {
    Widget b("banner", kBottomStretch, 0, 0, 0, 0);
    b.Image("", "#1d2433");
    OJson cover = Comp("BannerCover");
    cover["m_canvas"] = "#./canvas";
    b.Component(cover);
    return b;
}

}  // namespace vb::citygen
