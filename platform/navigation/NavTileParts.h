#pragma once
// (Inside the navigation library.) The pieces a Detour tile cache needs from its user: a compressor for the
// stored tile layers, a mesh process that gives the polygons their flags (a polygon without flags is never
// walked), and the rasterisation of the ground into the layers of one tile.
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstdint>
#include <vector>

namespace vb {

struct NavMeshSettings;

// Tile layers are compressed with zlib at its fastest level: rebuilding a tile decompresses one layer.
struct NavZlibCompressor final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override;
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};

// Every walkable polygon is ground: area 0, flag kNavFlagWalk.
struct NavMeshProcess final : dtTileCacheMeshProcess {
    void process(struct dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override;
};

struct NavTileParts {
    NavZlibCompressor compressor;
    NavMeshProcess process;
    dtTileCacheAlloc alloc;  // plain allocation: a tile is rebuilt rarely
};

// A compressed layer of one tile, owned by Detour's allocator until handed to the tile cache.
struct NavTileLayer {
    unsigned char* data = nullptr;
    int size = 0;
};

// The grid of cells and tiles the settings make.
struct NavTileGrid {
    static constexpr int kMaxLayersPerTile = 4;
    float originX = 0, originZ = 0;  // world xz of cell (0, 0)
    int tilesX = 0, tilesZ = 0;
    int borderCells = 0;  // cells around a tile rasterised so erosion at its edges is right
    int walkableRadiusCells = 0;
    int walkableHeightCells = 0;
    int walkableClimbCells = 0;

    static NavTileGrid For(const NavMeshSettings& s);
};

// Rises whenever the rasterisation below makes other layers from the same settings, so that baked layers
// of the old kind are no longer taken.
inline constexpr uint32_t kNavRasterVersion = 1;

// Rasterises the ground rectangle into the layers of tile (tx, tz); false (with a log line) on failure.
bool RasterizeGroundTile(const NavMeshSettings& s, const NavTileGrid& grid, int tx, int tz,
                         dtTileCacheCompressor& compressor, std::vector<NavTileLayer>& out);

}  // namespace vb
