#pragma once

namespace vb {

// Registers the HUD and window component types the game flow talks to (GameUI, UIProc, BuildClick,
// wndGameWin) with the scene files.
void RegisterHudComponents();

}  // namespace vb
