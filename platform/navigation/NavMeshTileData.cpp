/*
 * Checks and prepares the raw bytes of Detour mesh tiles. Both directions rely on one layout
 * calculation, which turns a header's counts into the byte offset of each section. Checking goes
 * from the header to the counts, then the total size, and only then the contents, since each stage
 * depends on the numbers accepted before it. Storing copies a live tile and clears its links.
 */
#include "navigation/NavMeshTileData.h"

#include <DetourCommon.h>
#include <fmt/format.h>

#include <cstring>

#include "navigation/NavTileParts.h"

namespace vb {
namespace {

constexpr int kMaxCount = 1 << 16;  // of anything in one tile; a 255 x 255 cell tile holds far fewer

// Copies the value out because the bytes may not be aligned for T. There is no bounds check here,
// so the caller must know that offset + sizeof(T) fits.
template <typename T>
T At(std::span<const uint8_t> data, int offset) {
    T v;
    std::memcpy(&v, data.data() + offset, sizeof(T));
    return v;
}

}  // namespace

// Each offset is the previous one plus that section's size rounded up to 4 bytes, so the order
// must match how Detour lays out a tile. Ten vertices, for example, take 120 bytes, and the
// polygons start that far after the aligned header.
NavMeshTileLayout NavMeshTileLayout::Of(const dtMeshHeader& h) {
    auto size = [](size_t each, int count) { return dtAlign4(static_cast<int>(each) * count); };
    NavMeshTileLayout l;
    const int verts = dtAlign4(static_cast<int>(sizeof(dtMeshHeader)));
    l.polys = verts + size(sizeof(float) * 3, h.vertCount);
    l.links = l.polys + size(sizeof(dtPoly), h.polyCount);
    l.detailMeshes = l.links + size(sizeof(dtLink), h.maxLinkCount);
    l.detailVerts = l.detailMeshes + size(sizeof(dtPolyDetail), h.detailMeshCount);
    l.detailTris = l.detailVerts + size(sizeof(float) * 3, h.detailVertCount);
    l.bvTree = l.detailTris + size(4, h.detailTriCount);
    l.end = l.bvTree + size(sizeof(dtBVNode), h.bvNodeCount) +
            size(sizeof(dtOffMeshConnection), h.offMeshConCount);
    return l;
}

std::string NavMeshTileProblem(std::span<const uint8_t> data, const NavTileGrid& grid, int maxPolys) {
    if (data.size() < sizeof(dtMeshHeader)) return "a mesh tile is cut short";
    const auto h = At<dtMeshHeader>(data, 0);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return "a mesh tile is not a mesh tile";
    if (h.x < 0 || h.x >= grid.tilesX || h.y < 0 || h.y >= grid.tilesZ || h.layer < 0 ||
        h.layer >= NavTileGrid::kMaxLayersPerTile)
        return fmt::format("a mesh tile lies outside the ground (tile {}, {}, layer {})", h.x, h.y, h.layer);
    for (int count : {h.vertCount, h.maxLinkCount, h.detailVertCount, h.detailTriCount, h.bvNodeCount})
        if (count < 0 || count > kMaxCount) return "a mesh tile has an impossible count";
    // The loop below reads detail mesh i for polygon i, so the two counts must be equal.
    if (h.polyCount < 0 || h.polyCount > maxPolys || h.detailMeshCount != h.polyCount ||
        h.offMeshConCount != 0)
        return "a mesh tile has polygons the mesh cannot hold";
    const NavMeshTileLayout l = NavMeshTileLayout::Of(h);
    if (static_cast<size_t>(l.end) != data.size()) return "a mesh tile's size does not match its counts";
    for (int i = 0; i < h.polyCount; ++i) {
        const auto p = At<dtPoly>(data, l.polys + i * static_cast<int>(sizeof(dtPoly)));
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON || p.getType() != DT_POLYTYPE_GROUND)
            return "a mesh tile has a polygon of an impossible kind";
        for (int k = 0; k < p.vertCount; ++k) {
            // An edge's neighbour is stored as index + 1, with 0 for none, so with 10 polygons the
            // value 10 is valid and means polygon 9. An edge flagged as external leads to another
            // tile and holds no polygon index.
            const bool outside = (p.neis[k] & DT_EXT_LINK) != 0;
            if (p.verts[k] >= h.vertCount || (!outside && p.neis[k] > h.polyCount))
                return "a mesh tile has a polygon pointing outside it";
        }
        const auto d = At<dtPolyDetail>(data, l.detailMeshes + i * static_cast<int>(sizeof(dtPolyDetail)));
        if (d.vertBase + d.vertCount > static_cast<unsigned>(h.detailVertCount) ||
            d.triBase + d.triCount > static_cast<unsigned>(h.detailTriCount))
            return "a mesh tile has a detail mesh pointing outside it";
        // A detail triangle takes 4 bytes, the first three being vertex indices. They count the
        // polygon's own vertices first and then its detail vertices: with 4 and 2 of them, 0 to 5
        // are valid.
        for (unsigned t = 0; t < d.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (data[static_cast<size_t>(l.detailTris) + (d.triBase + t) * 4 + static_cast<size_t>(k)] >=
                    p.vertCount + d.vertCount)
                    return "a mesh tile has a detail triangle pointing outside it";
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        // A leaf holds a polygon index; a negative value says how many nodes to skip when the box
        // misses. Node 3 with -4 jumps to 7, which is allowed with 7 nodes because it ends the
        // walk. INT32_MIN is ruled out first, as subtracting it would overflow.
        const int n = At<dtBVNode>(data, l.bvTree + i * static_cast<int>(sizeof(dtBVNode))).i;
        if (n >= h.polyCount || (n < 0 && (n == INT32_MIN || i - n > h.bvNodeCount)))
            return "a mesh tile's search tree points outside it";
    }
    return {};
}

// Links are run-time state that Detour builds again when the tile is added, so they are cleared in
// the copy and the bytes do not depend on them. The live tile is left unchanged.
std::vector<uint8_t> StoredNavMeshTile(const dtMeshTile& tile) {
    std::vector<uint8_t> out(tile.data, tile.data + tile.dataSize);
    const NavMeshTileLayout l = NavMeshTileLayout::Of(*tile.header);
    for (int i = 0; i < tile.header->polyCount; ++i) {
        dtPoly p;
        uint8_t* at = out.data() + l.polys + i * static_cast<int>(sizeof(dtPoly));
        std::memcpy(&p, at, sizeof p);
        p.firstLink = 0;
        std::memcpy(at, &p, sizeof p);
    }
    std::memset(out.data() + l.links, 0, static_cast<size_t>(l.detailMeshes - l.links));
    return out;
}

}  // namespace vb
