#pragma once
// Stored keys of the game flow.
namespace vb {

// Present while a building is finished and the road to the next one has not been opened yet (int 1; only
// its presence counts).
inline constexpr const char* kRoadButtonKey = "btn_road";

}  // namespace vb
