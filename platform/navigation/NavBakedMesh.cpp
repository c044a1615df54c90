// The ground's navigation mesh on disk. Rasterising the ground and building its tiles are the whole cost
// of a navigation mesh, and the ground of a shipped scene never changes, so the content tools store both
// and the game starts from them. The file:
//   "VBNAVTC1"                    8 bytes
//   digest                        u64: of the settings and the rasterisation the mesh was made with
//   checksum                      u64: FNV-1a of every byte after it, so damage is caught before use
//   count                         u32: tile cache layers (what obstacles are carved from)
//   count x { size u32, bytes }   each a compressed layer, header first
//   count                         u32: built mesh tiles, with no obstacle carved
//   count x { size u32, bytes }   each a Detour tile, header first, links cleared
// (little-endian). Everything is checked as what it is: input from a file.
#include <DetourCommon.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

#include "assets/Bytes.h"
#include "log/Log.h"
#include "navigation/NavMeshTileData.h"
#include "navigation/NavTileMesh.h"
#include "navigation/NavTileParts.h"

namespace vb {
namespace {

constexpr char kMagic[8] = {'V', 'B', 'N', 'A', 'V', 'T', 'C', '1'};
constexpr uint32_t kMaxLayerBytes = 1u << 20;  // a compressed layer of at most 255 x 255 cells is far less

struct Digest {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    void AddBytes(std::span<const uint8_t> bytes) {
        for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    }
    template <typename T>
    void Add(const T& v) {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        AddBytes(bytes);
    }
};
constexpr size_t kChecksumAt = sizeof kMagic + sizeof(uint64_t);

uint64_t ChecksumOf(std::span<const uint8_t> file) {
    Digest d;
    d.AddBytes(file.subspan(kChecksumAt + sizeof(uint64_t)));
    return d.h;
}

uint64_t DigestOf(const NavMeshSettings& s) {
    Digest d;
    d.Add(kNavRasterVersion);
    d.Add(static_cast<uint32_t>(DT_TILECACHE_VERSION));
    for (float f : {s.min.x, s.min.y, s.max.x, s.max.y, s.height, s.agentRadius, s.agentHeight, s.maxClimb,
                    s.cellSize, s.cellHeight})
        d.Add(f);
    d.Add(s.tileSize);
    return d.h;
}

void PutBlock(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
    PutBytes(out, static_cast<uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// What a layer's header must say for the settings: its place in the grid and its cells inside the tile.
std::string LayerProblem(const dtTileCacheLayerHeader& h, const NavMeshSettings& s, const NavTileGrid& grid) {
    if (h.magic != DT_TILECACHE_MAGIC || h.version != DT_TILECACHE_VERSION)
        return "a layer is not a tile layer";
    if (h.tx < 0 || h.tx >= grid.tilesX || h.ty < 0 || h.ty >= grid.tilesZ || h.tlayer < 0 ||
        h.tlayer >= NavTileGrid::kMaxLayersPerTile)
        return fmt::format("a layer lies outside the ground (tile {}, {}, layer {})", h.tx, h.ty, h.tlayer);
    if (h.width != s.tileSize || h.height != s.tileSize || h.minx > h.maxx || h.maxx >= h.width ||
        h.miny > h.maxy || h.maxy >= h.height || h.hmin > h.hmax)
        return fmt::format("the layer of tile ({}, {}) has a size other than the tile's", h.tx, h.ty);
    return {};
}

}  // namespace

std::vector<uint8_t> NavTileMesh::Baked() const {
    std::vector<const dtCompressedTile*> tiles;
    for (int i = 0; i < m_tileCache->getTileCount(); ++i)
        if (const dtCompressedTile* t = m_tileCache->getTile(i); t->header) tiles.push_back(t);
    // In grid order, so the same ground writes the same bytes whatever order the cache kept them in.
    std::sort(tiles.begin(), tiles.end(), [](const dtCompressedTile* a, const dtCompressedTile* b) {
        return std::tie(a->header->ty, a->header->tx, a->header->tlayer) <
               std::tie(b->header->ty, b->header->tx, b->header->tlayer);
    });
    std::vector<uint8_t> out;
    PutBytes(out, kMagic);
    PutBytes(out, DigestOf(m_settings));
    PutBytes(out, uint64_t{0});  // the checksum, once the rest is there
    PutBytes(out, static_cast<uint32_t>(tiles.size()));
    for (const dtCompressedTile* t : tiles) PutBlock(out, {t->data, static_cast<size_t>(t->dataSize)});
    // The mesh tiles in the order they were built, so loading them gives every polygon the same reference.
    const dtNavMesh& mesh = *m_navMesh;
    std::vector<std::vector<uint8_t>> meshTiles;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh.getTile(i); t && t->header) meshTiles.push_back(StoredNavMeshTile(*t));
    PutBytes(out, static_cast<uint32_t>(meshTiles.size()));
    for (const std::vector<uint8_t>& t : meshTiles) PutBlock(out, t);
    const uint64_t checksum = ChecksumOf(out);
    std::memcpy(out.data() + kChecksumAt, &checksum, sizeof checksum);
    return out;
}

std::unique_ptr<NavTileMesh> NavTileMesh::Load(const NavMeshSettings& settings,
                                               std::span<const uint8_t> baked, std::string& problem) {
    if (problem = settings.Problem(); !problem.empty()) return nullptr;
    std::unique_ptr<NavTileMesh> mesh(new NavTileMesh(settings));
    if (!mesh->Init()) {
        problem = "Detour does not start";
        return nullptr;
    }
    if (!mesh->AddBakedTiles(baked, problem)) return nullptr;
    return mesh;
}

bool NavTileMesh::AddBakedTiles(std::span<const uint8_t> baked, std::string& problem) {
    ByteReader in(baked);
    char magic[sizeof kMagic];
    uint64_t digest = 0;
    uint32_t count = 0;
    if (!in.Get(magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) {
        problem = "not a baked navigation mesh";
        return false;
    }
    if (!in.Get(digest) || digest != DigestOf(m_settings)) {
        problem = "it was made for another ground";
        return false;
    }
    uint64_t checksum = 0;
    if (!in.Get(checksum) || checksum != ChecksumOf(baked)) {
        problem = "it is damaged or cut short";
        return false;
    }
    const NavTileGrid grid = NavTileGrid::For(m_settings);
    if (!in.Get(count) ||
        count > static_cast<uint32_t>(grid.tilesX * grid.tilesZ * NavTileGrid::kMaxLayersPerTile)) {
        problem = "it holds more layers than the ground has room for";
        return false;
    }
    std::set<std::pair<int, int>> covered;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t size = 0;
        std::span<const uint8_t> data;
        if (!in.Get(size) || size < sizeof(dtTileCacheLayerHeader) || size > kMaxLayerBytes ||
            (data = in.Take(size)).empty()) {
            problem = "it is cut short or a layer has an impossible size";
            return false;
        }
        dtTileCacheLayerHeader header;
        std::memcpy(&header, data.data(), sizeof header);
        if (problem = LayerProblem(header, m_settings, grid); !problem.empty()) return false;
        auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(size), DT_ALLOC_PERM));
        if (!copy) {
            problem = "out of memory";
            return false;
        }
        std::memcpy(copy, data.data(), size);
        if (dtStatusFailed(
                m_tileCache->addTile(copy, static_cast<int>(size), DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(copy);
            problem =
                fmt::format("the layer of tile ({}, {}) does not fit the tile cache", header.tx, header.ty);
            return false;
        }
        covered.emplace(header.tx, header.ty);
    }
    if (covered.size() != static_cast<size_t>(grid.tilesX) * static_cast<size_t>(grid.tilesZ)) {
        problem = "some tiles of the ground have no layer";
        return false;
    }
    const uint32_t layers = count;
    if (!in.Get(count) || count > layers) {  // a layer with no walkable cell makes no mesh tile
        problem = "it holds more mesh tiles than layers";
        return false;
    }
    const int maxPolys = m_navMesh->getParams()->maxPolys;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t size = 0;
        std::span<const uint8_t> data;
        if (!in.Get(size) || size > kMaxLayerBytes * 4 || (data = in.Take(size)).empty()) {
            problem = "it is cut short or a mesh tile has an impossible size";
            return false;
        }
        if (problem = NavMeshTileProblem(data, grid, maxPolys); !problem.empty()) return false;
        auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(size), DT_ALLOC_PERM));
        if (!copy) {
            problem = "out of memory";
            return false;
        }
        std::memcpy(copy, data.data(), size);
        if (dtStatusFailed(m_navMesh->addTile(copy, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(copy);
            problem = "a mesh tile does not fit the mesh (two for one place?)";
            return false;
        }
    }
    if (!in.AtEnd()) {
        problem = "there are bytes after the last tile";
        return false;
    }
    return true;
}

}  // namespace vb
