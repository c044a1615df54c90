/*
 * Turns the flat ground rectangle into compressed tile cache layers, and supplies the callbacks
 * through which the tile cache unpacks them and marks the finished polygons. The settings are
 * first reduced to a grid counted in whole cells. Each tile is then rasterised with a border
 * around it, eroded by the agent radius, split into layers and compressed into buffers that pass
 * to the caller. The grid given to the rasteriser must come from the same settings, because
 * positions are worked out from both.
 */
#include "navigation/NavTileParts.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <zlib.h>

#include <cmath>
#include <memory>

#include "log/Log.h"
#include "navigation/NavTileMesh.h"

namespace vb {
namespace {

constexpr float kWalkableSlopeDegrees = 45.0f;  // the ground is flat; anything steeper is not ground
constexpr float kHeightfieldBelow = 1.0f;       // units of heightfield kept below the ground surface
constexpr float kHeightfieldAbove = 1.0f;       // units kept above the agents' headroom
constexpr int kBorderPaddingCells = 3;          // beyond the erosion radius, as the tile builder needs
// The surface is rasterised a hair below the ground so rounding up to whole cells lands on the ground's
// height, not one cell above it.
constexpr float kSurfaceBelowCells = 0.01f;

// Gives each Recast object its own matching free function, so the early returns below release
// whatever was already allocated.
template <typename T, void (*Free)(T*)>
struct RecastFree {
    void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RecastFree<rcHeightfield, rcFreeHeightField>>;
using CompactPtr =
    std::unique_ptr<rcCompactHeightfield, RecastFree<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using LayerSetPtr =
    std::unique_ptr<rcHeightfieldLayerSet, RecastFree<rcHeightfieldLayerSet, rcFreeHeightfieldLayerSet>>;

}  // namespace

// zlib's worst case for data that does not shrink, so a buffer of this size has room for any
// layer.
int NavZlibCompressor::maxCompressedSize(const int bufferSize) {
    return static_cast<int>(compressBound(static_cast<uLong>(bufferSize)));
}

dtStatus NavZlibCompressor::compress(const unsigned char* buffer, const int bufferSize,
                                     unsigned char* compressed, const int maxCompressedSize,
                                     int* compressedSize) {
    // Goes in as the room available and comes back as the bytes written.
    uLongf size = static_cast<uLongf>(maxCompressedSize);
    if (compress2(compressed, &size, buffer, static_cast<uLong>(bufferSize), Z_BEST_SPEED) != Z_OK)
        return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    *compressedSize = static_cast<int>(size);
    return DT_SUCCESS;
}

dtStatus NavZlibCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                       unsigned char* buffer, const int maxBufferSize, int* bufferSize) {
    uLongf size = static_cast<uLongf>(maxBufferSize);
    // Damaged input, or output larger than the buffer, fails here and leaves bufferSize unset.
    if (uncompress(buffer, &size, compressed, static_cast<uLong>(compressedSize)) != Z_OK)
        return DT_FAILURE | DT_INVALID_PARAM;
    *bufferSize = static_cast<int>(size);
    return DT_SUCCESS;
}

void NavMeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                             unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        // Other area ids are kept, but their polygons get the walk flag all the same.
        if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
        polyFlags[i] = kNavFlagWalk;
    }
}

NavTileGrid NavTileGrid::For(const NavMeshSettings& s) {
    NavTileGrid g;
    g.originX = s.min.x;
    g.originZ = s.min.y;
    // Rounding up covers the far edge: 100 units with 48 cells of 0.3 (14.4 units a tile) gives
    // 6.94, so 7 tiles. The part of the last tile beyond the ground holds no surface.
    const float tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    g.tilesX = static_cast<int>(std::ceil((s.max.x - s.min.x) / tileWorld));
    g.tilesZ = static_cast<int>(std::ceil((s.max.y - s.min.y) / tileWorld));
    // Radius and height round up and climb rounds down, so the mesh never promises more than the
    // agent can do. A radius of 0.5 with cells of 0.3 becomes 2 cells, making the border 5; a
    // climb of 0.5 with cell height 0.2 becomes 2 cells, or 0.4.
    g.walkableRadiusCells = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    g.walkableHeightCells = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    g.walkableClimbCells = static_cast<int>(std::floor(s.maxClimb / s.cellHeight));
    g.borderCells = g.walkableRadiusCells + kBorderPaddingCells;
    return g;
}

bool RasterizeGroundTile(const NavMeshSettings& s, const NavTileGrid& grid, int tx, int tz,
                         dtTileCacheCompressor& compressor, std::vector<NavTileLayer>& out) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = kWalkableSlopeDegrees;
    cfg.walkableHeight = grid.walkableHeightCells;
    cfg.walkableClimb = grid.walkableClimbCells;
    cfg.walkableRadius = grid.walkableRadiusCells;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = grid.borderCells;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    const float tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    const float border = static_cast<float>(cfg.borderSize) * s.cellSize;
    // Neighbouring heightfields overlap by their borders. With an origin of 0, tiles of 14.4 and a
    // border of 1.5, tile 1 spans 12.9 to 30.3, which is 58 cells of 0.3.
    cfg.bmin[0] = grid.originX + static_cast<float>(tx) * tileWorld - border;
    // Rounded to whole cell heights so the ground lies on a cell boundary: at 0.3 this is 4 cells,
    // or 1.2 units.
    const float below = std::ceil(kHeightfieldBelow / s.cellHeight) * s.cellHeight;
    cfg.bmin[1] = s.height - below;
    cfg.bmin[2] = grid.originZ + static_cast<float>(tz) * tileWorld - border;
    cfg.bmax[0] = grid.originX + static_cast<float>(tx + 1) * tileWorld + border;
    cfg.bmax[1] = s.height + s.agentHeight + kHeightfieldAbove;
    cfg.bmax[2] = grid.originZ + static_cast<float>(tz + 1) * tileWorld + border;

    rcContext ctx(false);
    HeightfieldPtr hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        LogError("navigation", "tile ({}, {}): cannot make its heightfield", tx, tz);
        return false;
    }
    // The ground is two triangles; Recast clips them to the tile.
    const float y = s.height - kSurfaceBelowCells * s.cellHeight;
    const float verts[] = {s.min.x, y, s.min.y, s.min.x, y, s.max.y,
                           s.max.x, y, s.max.y, s.max.x, y, s.min.y};
    const int tris[] = {0, 1, 2, 0, 2, 3};
    const unsigned char areas[] = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};
    CompactPtr chf(rcAllocCompactHeightfield());
    LayerSetPtr layers(rcAllocHeightfieldLayerSet());
    // The order matters: erosion works on the compact heightfield, and the layers copy the areas
    // it leaves. Cells at the heightfield's rim erode as if the ground ended there; the border
    // keeps that outside the tile, and building the layers then cuts the border off.
    if (!chf || !layers || !rcRasterizeTriangles(&ctx, verts, 4, tris, areas, 2, *hf, cfg.walkableClimb) ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) ||
        !rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *layers)) {
        LogError("navigation", "tile ({}, {}): rasterising the ground failed", tx, tz);
        return false;
    }
    // With no layers the loop is skipped and the tile still succeeds, as when erosion leaves
    // nothing walkable.
    for (int i = 0; i < layers->nlayers; ++i) {
        const rcHeightfieldLayer& layer = layers->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        // The tile cache's y axis is the world's z.
        header.ty = tz;
        header.tlayer = i;
        for (int k = 0; k < 3; ++k) {
            header.bmin[k] = layer.bmin[k];
            header.bmax[k] = layer.bmax[k];
        }
        // These fit a byte because NavMeshSettings::Problem() limits the tile size plus both
        // borders to 255.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        NavTileLayer built;
        // Packs heights, areas and connections into a new buffer, so the layer set can be freed on
        // return. If a later layer fails, the earlier ones stay in `out` and the caller must still
        // free them.
        if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons,
                                                 &built.data, &built.size))) {
            LogError("navigation", "tile ({}, {}): compressing layer {} failed", tx, tz, i);
            return false;
        }
        out.push_back(built);
    }
    return true;
}

}  // namespace vb
