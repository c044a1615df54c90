#include "navigation/NavTileMesh.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "log/Log.h"
#include "navigation/NavGround.h"
#include "navigation/NavTileParts.h"
#include "scene/SceneObject.h"

namespace vb {
namespace {

// The ground is flat (one layer); room for what Recast may split off.
constexpr int kMaxLayersPerTile = NavTileGrid::kMaxLayersPerTile;
constexpr int kMaxTileBits = 14;      // tiles addressable by a 32-bit polygon reference...
constexpr int kTileAndPolyBits = 22;  // ...which spends 22 bits on tile and polygon, the rest on the salt
constexpr int kMaxLayerCells = 255;   // a tile layer stores its size in one byte
constexpr int kMaxQueryNodes = 4096;  // search nodes of one path query
constexpr float kMaxSimplificationError = 1.3f;  // cells a polygon edge may stray from the walkable border
// The tile cache rebuilds at most 64 tiles for one batch of requests and forgets the rest, and tracks at
// most 8 tiles per obstacle: requests are batched below the first limit, and boxes are cut into pieces no
// wider than half a tile so each touches at most 2 × 2 tiles.
constexpr int kBatchTiles = 64;
constexpr float kPieceOfTile = 0.5f;
constexpr float kPieceOverlap = 0.01f;   // units pieces overlap, so no cell falls between two
constexpr int kMaxFlushSteps = 1 << 20;  // the tile cache finishes long before; guards a wedged cache
constexpr float kAxisAlignedEpsilon = 1e-5f;
constexpr float kMaxGroundSide = 100000;  // units: far past any city, and its tile count fits an int

}  // namespace

NavMeshSettings NavMeshSettings::FromGround(const NavGround& ground) {
    NavMeshSettings s;
    const Vec3 p = ground.Object().Position();
    s.min = Vec2(p.x, p.z) + ground.m_min;
    s.max = Vec2(p.x, p.z) + ground.m_max;
    s.height = p.y;
    s.agentRadius = ground.m_agentRadius;
    s.agentHeight = ground.m_agentHeight;
    s.maxClimb = ground.m_maxClimb;
    s.cellSize = ground.m_cellSize;
    s.cellHeight = ground.m_cellHeight;
    s.tileSize = ground.m_tileSize;
    s.maxObstacles = ground.m_maxObstacles;
    return s;
}

std::string NavMeshSettings::Problem() const {
    const bool finite = std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(max.x) &&
                        std::isfinite(max.y) && std::isfinite(height);
    if (!finite) return "the ground's corners are not finite";
    if (!(max.x > min.x && max.y > min.y)) return "the ground's m_max must lie beyond m_min on x and z";
    if (!(cellSize >= 0.01f && cellSize <= 10.0f)) return "m_cellSize must lie in 0.01 .. 10";
    if (!(cellHeight >= 0.01f && cellHeight <= 10.0f)) return "m_cellHeight must lie in 0.01 .. 10";
    if (!(agentRadius >= 0 && agentRadius < 100)) return "m_agentRadius must lie in 0 .. 100";
    if (!(agentHeight > 0 && agentHeight < 100)) return "m_agentHeight must lie in 0 .. 100 (not 0)";
    if (!(maxClimb >= 0 && maxClimb < 100)) return "m_maxClimb must lie in 0 .. 100";
    if (maxObstacles < 1 || maxObstacles > 65535) return "m_maxObstacles must lie in 1 .. 65535";
    // Checked before the tiles are counted, so the count fits its integers.
    if (!(max.x - min.x <= kMaxGroundSide && max.y - min.y <= kMaxGroundSide))
        return "the ground is more than " + std::to_string(static_cast<int>(kMaxGroundSide)) +
               " units on a side";
    const NavTileGrid grid = NavTileGrid::For(*this);
    if (tileSize < 8 || tileSize + 2 * grid.borderCells > kMaxLayerCells)
        return "m_tileSize must lie in 8 .. " + std::to_string(kMaxLayerCells - 2 * grid.borderCells) +
               " for this agent radius and cell size";
    if (static_cast<long long>(grid.tilesX) * grid.tilesZ * kMaxLayersPerTile > (1 << kMaxTileBits))
        return "the ground needs " + std::to_string(static_cast<long long>(grid.tilesX) * grid.tilesZ) +
               " tiles, too many: raise m_cellSize or m_tileSize";
    return {};
}

NavTileMesh::NavTileMesh(const NavMeshSettings& settings) : m_settings(settings) {}
NavTileMesh::~NavTileMesh() = default;

std::unique_ptr<NavTileMesh> NavTileMesh::Create(const NavMeshSettings& settings) {
    if (std::string problem = settings.Problem(); !problem.empty()) {
        LogError("navigation", "cannot build the navigation mesh: {}", problem);
        return nullptr;
    }
    std::unique_ptr<NavTileMesh> mesh(new NavTileMesh(settings));
    if (!mesh->Init() || !mesh->RasterizeTiles()) return nullptr;
    if (std::string problem; !mesh->BuildTiles(problem)) {
        LogError("navigation", "cannot build the navigation mesh: {}", problem);
        return nullptr;
    }
    return mesh;
}

bool NavTileMesh::Init() {
    const NavMeshSettings& s = m_settings;

    const NavTileGrid grid = NavTileGrid::For(s);
    m_parts = std::make_unique<NavTileParts>();
    m_filter.setIncludeFlags(kNavFlagWalk);
    m_filter.setExcludeFlags(0);

    dtTileCacheParams tcp{};
    tcp.orig[0] = grid.originX;
    tcp.orig[1] = s.height;
    tcp.orig[2] = grid.originZ;
    tcp.cs = s.cellSize;
    tcp.ch = s.cellHeight;
    tcp.width = s.tileSize;
    tcp.height = s.tileSize;
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.maxClimb;
    tcp.maxSimplificationError = kMaxSimplificationError;
    tcp.maxTiles = grid.tilesX * grid.tilesZ * kMaxLayersPerTile;
    tcp.maxObstacles = s.maxObstacles;
    m_tileCache.reset(dtAllocTileCache());
    if (!m_tileCache ||
        dtStatusFailed(m_tileCache->init(&tcp, &m_parts->alloc, &m_parts->compressor, &m_parts->process))) {
        LogError("navigation", "cannot build the navigation mesh: the tile cache does not start");
        return false;
    }

    const int tileBits =
        std::min(static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tcp.maxTiles)))), kMaxTileBits);
    dtNavMeshParams nmp{};
    dtVcopy(nmp.orig, tcp.orig);
    nmp.tileWidth = static_cast<float>(s.tileSize) * s.cellSize;
    nmp.tileHeight = nmp.tileWidth;
    nmp.maxTiles = 1 << tileBits;
    nmp.maxPolys = 1 << (kTileAndPolyBits - tileBits);
    m_navMesh.reset(dtAllocNavMesh());
    m_query.reset(dtAllocNavMeshQuery());
    if (!m_navMesh || !m_query || dtStatusFailed(m_navMesh->init(&nmp)) ||
        dtStatusFailed(m_query->init(m_navMesh.get(), kMaxQueryNodes))) {
        LogError("navigation", "cannot build the navigation mesh: Detour does not start");
        return false;
    }
    return true;
}

bool NavTileMesh::RasterizeTiles() {
    const NavMeshSettings& s = m_settings;
    const NavTileGrid grid = NavTileGrid::For(s);
    for (int tz = 0; tz < grid.tilesZ; ++tz) {
        for (int tx = 0; tx < grid.tilesX; ++tx) {
            std::vector<NavTileLayer> layers;
            bool ok = RasterizeGroundTile(s, grid, tx, tz, m_parts->compressor, layers);
            for (NavTileLayer& layer : layers) {
                if (ok && layer.data &&
                    dtStatusSucceed(
                        m_tileCache->addTile(layer.data, layer.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
                    continue;
                dtFree(layer.data);
                ok = false;
            }
            if (!ok) {
                LogError("navigation", "cannot build the navigation mesh: tile ({}, {}) failed", tx, tz);
                return false;
            }
        }
    }
    return true;
}

bool NavTileMesh::BuildTiles(std::string& problem) {
    const NavTileGrid grid = NavTileGrid::For(m_settings);
    for (int tz = 0; tz < grid.tilesZ; ++tz)
        for (int tx = 0; tx < grid.tilesX; ++tx)
            if (dtStatusFailed(m_tileCache->buildNavMeshTilesAt(tx, tz, m_navMesh.get()))) {
                problem = fmt::format("tile ({}, {}) does not build", tx, tz);
                return false;
            }
    return true;
}

template <typename Request>
bool NavTileMesh::Submit(Request request, int tiles) {
    if (m_batchTiles + tiles > kBatchTiles) Flush();
    dtStatus status = request();
    if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {  // the request queue is full: work it off, then retry
        Flush();
        status = request();
    }
    if (dtStatusFailed(status)) return false;
    m_batchTiles += tiles;
    m_queued = true;
    return true;
}

bool NavTileMesh::AddPiece(const Vec3& center, const Vec3& half, float yaw, std::vector<uint32_t>& out) {
    const float c = std::abs(std::cos(yaw)), s = std::abs(std::sin(yaw));
    const bool axisAligned = s < kAxisAlignedEpsilon || c < kAxisAlignedEpsilon;
    // The bounds on the ground of the (turned) piece decide which tiles it touches.
    const Vec3 reach(c * half.x + s * half.z, half.y, s * half.x + c * half.z);
    const Vec3 bmin = center - reach, bmax = center + reach;
    dtCompressedTileRef touched[DT_MAX_TOUCHED_TILES];
    int count = 0;
    m_tileCache->queryTiles(&bmin.x, &bmax.x, touched, &count, DT_MAX_TOUCHED_TILES);
    if (count == 0) return true;  // an obstacle that touches no tile would never be freed by the tile cache

    dtObstacleRef ref = 0;
    const bool ok = Submit(
        [&] {
            if (axisAligned) return m_tileCache->addBoxObstacle(&bmin.x, &bmax.x, &ref);
            return m_tileCache->addBoxObstacle(&center.x, &half.x, yaw, &ref);
        },
        count);
    if (!ok) {
        LogError("navigation",
                 "no room for another obstacle piece (m_maxObstacles = {}): part of a box is not carved",
                 m_settings.maxObstacles);
        return false;
    }
    out.push_back(ref);
    return true;
}

std::vector<uint32_t> NavTileMesh::Carve(const NavBox& box) {
    std::vector<uint32_t> pieces;
    const float r = m_settings.agentRadius, h = m_settings.agentHeight;
    // Widened by the agent radius (the mesh holds agents' centres); reaching down by the agent height, so a
    // box hovering lower than an agent is tall still blocks the ground beneath it.
    const Vec3 half = box.halfExtents + Vec3(r, h * 0.5f, r);
    const Vec3 center = box.center - Vec3(0, h * 0.5f, 0);
    const float maxPiece = static_cast<float>(m_settings.tileSize) * m_settings.cellSize * kPieceOfTile;
    const int nx = std::max(1, static_cast<int>(std::ceil(2 * half.x / maxPiece)));
    const int nz = std::max(1, static_cast<int>(std::ceil(2 * half.z / maxPiece)));
    const float px = 2 * half.x / static_cast<float>(nx), pz = 2 * half.z / static_cast<float>(nz);
    const Vec3 axisX(std::cos(box.yaw), 0, -std::sin(box.yaw));
    const Vec3 axisZ(std::sin(box.yaw), 0, std::cos(box.yaw));
    // Only the pieces over the ground (seen in the box's own axes) can touch a tile: a box larger than the
    // city costs no more than one the size of the city.
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (float x : {m_settings.min.x - maxPiece, m_settings.max.x + maxPiece})
        for (float z : {m_settings.min.y - maxPiece, m_settings.max.y + maxPiece}) {
            const Vec3 d = Vec3(x, center.y, z) - center;
            const float local[2] = {glm::dot(d, axisX), glm::dot(d, axisZ)};
            for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], local[k]), hi[k] = std::max(hi[k], local[k]);
        }
    auto range = [](float from, float to, float extent, float piece, int n) {
        const int first = std::clamp(static_cast<int>(std::floor((from + extent) / piece)), 0, n);
        const int last = std::clamp(static_cast<int>(std::ceil((to + extent) / piece)), 0, n);
        return std::pair{first, last};
    };
    const auto [i0, i1] = range(lo[0], hi[0], half.x, px, nx);
    const auto [j0, j1] = range(lo[1], hi[1], half.z, pz, nz);
    const Vec3 pieceHalf(px * 0.5f + kPieceOverlap, half.y, pz * 0.5f + kPieceOverlap);
    for (int i = i0; i < i1; ++i) {
        for (int j = j0; j < j1; ++j) {
            const float ox = -half.x + (static_cast<float>(i) + 0.5f) * px;
            const float oz = -half.z + (static_cast<float>(j) + 0.5f) * pz;
            if (!AddPiece(center + axisX * ox + axisZ * oz, pieceHalf, box.yaw, pieces)) return pieces;
        }
    }
    return pieces;
}

void NavTileMesh::Uncarve(const std::vector<uint32_t>& pieces) {
    for (uint32_t ref : pieces) {
        const dtTileCacheObstacle* ob = m_tileCache->getObstacleByRef(ref);
        if (!ob || ob->state == DT_OBSTACLE_EMPTY || ob->state == DT_OBSTACLE_REMOVING) continue;
        if (ob->state == DT_OBSTACLE_PROCESSING) Flush();  // its touched tiles are known once it is processed
        const int tiles = ob->ntouched;
        if (!Submit([&] { return m_tileCache->removeObstacle(ref); }, tiles))
            LogError("navigation", "an obstacle piece could not be removed");
    }
}

bool NavTileMesh::Flush() {
    if (!m_queued) return false;
    bool upToDate = false;
    bool failed = false;
    for (int step = 0; !upToDate && step < kMaxFlushSteps; ++step)
        if (dtStatusFailed(m_tileCache->update(0, m_navMesh.get(), &upToDate))) failed = true;
    if (failed) LogError("navigation", "a tile failed to rebuild while carving obstacles");
    if (!upToDate) LogError("navigation", "the tile cache did not come up to date");
    m_batchTiles = 0;
    m_queued = false;
    return true;
}

int NavTileMesh::PieceCount() const {
    int n = 0;
    for (int i = 0; i < m_tileCache->getObstacleCount(); ++i)
        if (m_tileCache->getObstacle(i)->state != DT_OBSTACLE_EMPTY) ++n;
    return n;
}

bool NavTileMesh::FindNearest(const Vec3& p, const Vec3& extents, dtPolyRef& ref, Vec3& nearest) const {
    ref = 0;
    if (dtStatusFailed(m_query->findNearestPoly(&p.x, &extents.x, &m_filter, &ref, &nearest.x))) ref = 0;
    return ref != 0;
}

std::vector<std::vector<Vec3>> NavTileMesh::Polygons() const {
    std::vector<std::vector<Vec3>> out;
    const dtNavMesh& mesh = *m_navMesh;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            std::vector<Vec3>& loop = out.emplace_back();
            for (int k = 0; k < poly.vertCount; ++k) {
                const float* v = &tile->verts[poly.verts[k] * 3];
                loop.emplace_back(v[0], v[1], v[2]);
            }
        }
    }
    return out;
}

}  // namespace vb
