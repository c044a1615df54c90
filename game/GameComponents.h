#pragma once

namespace vb {

// Registers the component types of the game flow, so scene files can name them.
void RegisterGameComponents();

}  // namespace vb
