#pragma once
// The windows of the interface, under the HUD's canvas, and the window manager that knows them.
#include <string>
#include <vector>

#include "HudKit.h"

namespace vb::citygen {

// Every window, switched off, in the order they are drawn (later ones on top).
std::vector<Widget> HudWindows(const std::string& game, const std::string& camera);
// The window manager on the template's root, with a reference to each window.
OJson UIProcComponent(const std::string& game);
// The coin flight on the template's root: its pieces and the counters they fly to.
OJson CoinsFlyComponent();
// The panel that makes room for the banner advert at the bottom.
Widget BannerCover();

}  // namespace vb::citygen
