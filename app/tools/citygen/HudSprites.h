#pragma once
// The interface's pictures, drawn from shapes: white panels and pills that the widgets tint, the coin and
// the diamond, and the icons of the buttons. Each is a PNG under "sprites/ui/"; same code, same bytes.
#include <string>
#include <vector>

#include "Output.h"

namespace vb::citygen {

struct HudSprite {
    std::string name;  // "coin" → "sprites/ui/coin.png"
    int width = 0, height = 0;
};

// The app's icons for a phone's home screen (the browser page's manifest): "sprites/icons/icon-N.png".
void AddAppIcons(Output& out);
// Writes every sprite into `out` and lists them.
std::vector<HudSprite> AddHudSprites(Output& out);
std::string HudSpritePath(const std::string& name);
// The border a sliced image of the sprite keeps (sprite pixels), 0 for pictures that simply stretch.
float HudSpriteBorder(const std::string& name);

}  // namespace vb::citygen
