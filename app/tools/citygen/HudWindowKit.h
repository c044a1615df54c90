#pragma once
// The parts every window of the interface is made of: the card, the dimmed screen around it, pill
// buttons, the close button, a line with an amount; and the colours they share.
#include <string>

#include "HudKit.h"

namespace vb::citygen::windows {

inline constexpr const char* kDim = "#0b1020a8";  // behind a window: the city stays visible, dimmed
inline constexpr const char* kPanel = "#fff8ec";  // the window's card
inline constexpr const char* kInk = "#2a3142";    // text on the card
inline constexpr const char* kGreen = "#46c35a";
inline constexpr const char* kBlue = "#3d8de0";
inline constexpr const char* kViolet = "#8a4fe0";
inline constexpr const char* kGold = "#ffd24a";

// A reference from the template's root ("#./canvas/wnd_win"), and a window's path under it.
std::string Ref(const std::string& path);
std::string WindowPath(const std::string& name);

// A window's card: the panel in the middle of the screen with its title.
Widget Card(const std::string& title, float height);
// A window: the dimmed screen that takes every press around its card, and the window's own component.
Widget Window(const std::string& name, OJson component, Widget card);
// A pill button with a caption; `icon` is drawn at its left.
Widget PillButton(const std::string& name, Anchor a, float x, float y, float width, const std::string& colour,
                  const std::string& target, const std::string& method, const std::string& caption,
                  const std::string& icon = "");
Widget CloseButton(const std::string& target, const std::string& method);
// A line of the card: an icon and a number ("+100" coins).
Widget Amount(const std::string& name, float y, const std::string& icon, const std::string& text);

// The windows of the menus (HudMenus.cpp): the main menu, rating, message, game over, and the advert.
Widget MainMenu();
Widget RateWindow();
Widget MessageWindow();
Widget GameOverWindow();
Widget AdvertCard();

}  // namespace vb::citygen::windows
