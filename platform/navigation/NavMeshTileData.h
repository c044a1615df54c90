#pragma once
// (Inside the navigation library.) A built tile of the Detour mesh as bytes: where its parts lie, whether
// bytes read from a file are a tile Detour can use safely, and the tile as stored (its links, which Detour
// makes again when the tile is added, left out so the same tile always stores the same bytes).
#include <DetourNavMesh.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vb {

struct NavTileGrid;

struct NavMeshTileLayout {
    int links = 0, detailMeshes = 0, detailVerts = 0, detailTris = 0, bvTree = 0, end = 0;  // byte offsets
    int polys = 0;
    static NavMeshTileLayout Of(const dtMeshHeader& h);
};

// Empty when `data` is a tile of the ground's grid whose every count and index stays inside it.
std::string NavMeshTileProblem(std::span<const uint8_t> data, const NavTileGrid& grid, int maxPolys);
// The bytes of a tile Detour holds, with its links cleared.
std::vector<uint8_t> StoredNavMeshTile(const dtMeshTile& tile);

}  // namespace vb
