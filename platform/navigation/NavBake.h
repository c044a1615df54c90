#pragma once
// The baked navigation mesh of a scene's ground, for the content tools: what NavGround's m_bakedMesh names.
#include <cstdint>
#include <vector>

namespace vb {

class NavGround;

// The ground's tile layers as the game loads them; empty (with a log line) when the ground makes no mesh.
std::vector<uint8_t> BakeNavGround(const NavGround& ground);

}  // namespace vb
