#pragma once
// (Inside the navigation library.) The tiled navigation mesh of the ground: a Detour tile cache over a Detour
// mesh, so box obstacles rebuild only the tiles they touch, and one query object with the walkable filter.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "math/Math.h"
#include "navigation/NavTypes.h"

namespace vb {

class NavGround;
struct NavTileParts;

// Owners of Detour's objects, so none outlives the mesh that made it.
template <typename T, void (*Free)(T*)>
struct DetourFree {
    void operator()(T* p) const { Free(p); }
};
using TileCachePtr = std::unique_ptr<dtTileCache, DetourFree<dtTileCache, dtFreeTileCache>>;
using NavMeshPtr = std::unique_ptr<dtNavMesh, DetourFree<dtNavMesh, dtFreeNavMesh>>;
using NavQueryPtr = std::unique_ptr<dtNavMeshQuery, DetourFree<dtNavMeshQuery, dtFreeNavMeshQuery>>;

struct NavMeshSettings {
    Vec2 min{0};  // world xz
    Vec2 max{0};
    float height = 0;  // world y of the surface
    float agentRadius = 0, agentHeight = 0, maxClimb = 0;
    float cellSize = 0, cellHeight = 0;
    int tileSize = 0;
    int maxObstacles = 0;

    static NavMeshSettings FromGround(const NavGround& ground);
    // Empty when the settings can make a mesh, else what is wrong.
    std::string Problem() const;
};

// Polygons of the walkable ground carry this flag; queries look for it.
inline constexpr unsigned short kNavFlagWalk = 1;
// Half sizes (units) of the box searched for the walkable point nearest to where an agent or a path starts,
// and nearest to a destination (which may lie inside an obstacle, such as a building's footprint).
inline const Vec3 kNavStartSearch{3, 2, 3};
inline const Vec3 kNavGoalSearch{10, 4, 10};

class NavTileMesh {
public:
    // Null (with a log line) when the settings are unusable or Detour fails.
    static std::unique_ptr<NavTileMesh> Create(const NavMeshSettings& settings);
    // The same mesh from tile layers that Baked() wrote, without rasterising the ground again. Null, with
    // the reason in `problem`, when they were made for other settings or do not read.
    static std::unique_ptr<NavTileMesh> Load(const NavMeshSettings& settings, std::span<const uint8_t> baked,
                                             std::string& problem);
    // The ground's tile layers (obstacles are never in them) with a digest of what they were made from.
    std::vector<uint8_t> Baked() const;
    ~NavTileMesh();
    NavTileMesh(const NavTileMesh&) = delete;
    NavTileMesh& operator=(const NavTileMesh&) = delete;

    const NavMeshSettings& Settings() const { return m_settings; }
    dtNavMesh* Mesh() const { return m_navMesh.get(); }
    dtNavMeshQuery* Query() const { return m_query.get(); }
    const dtQueryFilter& Filter() const { return m_filter; }

    // Queues obstacle pieces covering `box` (widened by the agent radius, reaching down by the agent height
    // so nobody walks under it); pieces that touch no tile are left out. Empty when the box misses the mesh.
    std::vector<uint32_t> Carve(const NavBox& box);
    void Uncarve(const std::vector<uint32_t>& pieces);
    // Updates the tile cache until it is up to date; true when tiles were rebuilt.
    bool Flush();
    int PieceCount() const;

    // The walkable point nearest to `p` within the box of half size `extents`; false when there is none.
    bool FindNearest(const Vec3& p, const Vec3& extents, dtPolyRef& ref, Vec3& nearest) const;
    std::vector<std::vector<Vec3>> Polygons() const;

private:
    explicit NavTileMesh(const NavMeshSettings& settings);
    bool Init();  // the tile cache, the mesh and the query, all empty
    bool RasterizeTiles();
    bool AddBakedTiles(std::span<const uint8_t> baked, std::string& problem);
    bool BuildTiles(std::string& problem);  // the mesh's tiles from the layers in the tile cache
    bool AddPiece(const Vec3& center, const Vec3& half, float yaw, std::vector<uint32_t>& out);
    template <typename Request>
    bool Submit(Request request, int tiles);

    NavMeshSettings m_settings;
    std::unique_ptr<NavTileParts> m_parts;  // what the tile cache calls back into; outlives it
    NavMeshPtr m_navMesh;
    TileCachePtr m_tileCache;
    NavQueryPtr m_query;
    dtQueryFilter m_filter;
    int m_batchTiles = 0;  // tiles the queued obstacle requests will rebuild
    bool m_queued = false;
};

}  // namespace vb
