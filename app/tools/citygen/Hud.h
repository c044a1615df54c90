#pragma once
// The interface of the game as a template ("Hud", in templates/hud.json): the canvas with the HUD (purse,
// building number and progress, crew upgrades, road and camera buttons, settings, boosters), the banner
// cover and every window, wired to the window manager and the HUD on the template's root.
#include <string>

#include "Output.h"

namespace vb::citygen {

inline constexpr const char* kHudTemplateFile = "templates/hud.json";
inline constexpr const char* kHudTemplate = "Hud";

// Writes the template and its sprites. `game` is the path of the flow controller's object ("game"),
// `camera` the camera rig's.
void AddHud(Output& out, const std::string& game, const std::string& camera);

}  // namespace vb::citygen
