#pragma once

namespace vb {

// Registers the scene driver and the flow controller (Game, GameProc) with the scene files.
void RegisterGameFlowComponents();

// Registers every component type a city scene may name, of every subsystem (the app, the tools, the
// benchmarks and the scene-level tests load whole cities).
void RegisterAllGameComponents();

}  // namespace vb
