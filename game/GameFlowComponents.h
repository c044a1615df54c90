#pragma once

namespace vb {

// Registers the scene driver and the flow controller (Game, GameProc) with the scene files.
void RegisterGameFlowComponents();

}  // namespace vb
