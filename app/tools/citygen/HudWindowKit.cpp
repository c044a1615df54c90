#include "HudWindowKit.h"

namespace vb::citygen::windows {
namespace {

constexpr float kCardWidth = 900;
constexpr float kCloseSize = kMinTap;
constexpr float kCloseMargin = 16;
constexpr float kTitleGap = 8;  // between the title and the close button

}  // namespace

std::string Ref(const std::string& path) {
    return "#./" + path;
}

std::string WindowPath(const std::string& name) {
    return "canvas/" + name;
}

// A window's card: the panel in the middle of the screen with its title, which keeps clear of the close
// button in the top right corner on both sides, so it stays centred.
Widget Card(const std::string& title, float height) {
    Widget card("card", kCentre, 0, 0, kCardWidth, height);
    card.Image("panel", kPanel);
    const float titleWidth = kCardWidth - 2 * (kCloseMargin + kCloseSize + kTitleGap);
    card.Add(Widget("title", kTop, 0, -40, titleWidth, 90).Label(title, 48, Align::Centre, kInk));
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
                  const std::string& icon) {
    Widget b(name, a, x, y, width, kMinTap);
    b.Image("pill", colour).Button(target, method);
    if (!icon.empty()) b.Add(Widget("icon", kLeft, 24, 0, 84, 84).Image(icon, "#ffffff").NoRaycast());
    b.Add(
        Widget("text", kStretch, icon.empty() ? 0 : 40, 0, icon.empty() ? -20 : -120, 0).Label(caption, 48));
    return b;
}

Widget CloseButton(const std::string& target, const std::string& method) {
    return Widget("close", kTopRight, -kCloseMargin, -kCloseMargin, kCloseSize, kCloseSize)
        .Image("panel", "#e0504a")
        .Button(target, method)
        .Add(Widget("x", kStretch, 0, 0, 0, 0).Label("X", 60));
}

// A line of the card: an icon and a number ("+100" coins).
Widget Amount(const std::string& name, float y, const std::string& icon, const std::string& text) {
    Widget a(name, kTop, 0, y, 560, 110);
    a.Add(Widget("icon", kLeft, 60, 0, 100, 100).Image(icon, "#ffffff").NoRaycast());
    a.Add(Widget("text", kStretch, 60, 0, -200, 0).Label(text, 70, Align::Centre, kInk));
    return a;
}

}  // namespace vb::citygen::windows
