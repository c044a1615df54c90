/*
 * Keeps a navigation mesh, the obstacles cut into it and a crowd of agents in step with the scene,
 * and answers path and nearest-point queries. The frame update and those queries both go through
 * Sync, which builds on demand, carves obstacles and then attaches agents, so a query between
 * frames still sees the current scene. Once Build returns, mesh and crowd either both exist or are
 * both null. The version number rises with a build, a teardown or a flush that changed tiles, and
 * comparing it decides when agents hear of a change or are tried again.
 */
#include "navigation/NavigationWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "assets/AssetStore.h"
#include "log/Log.h"
#include "navigation/NavAgent.h"
#include "navigation/NavCrowd.h"
#include "navigation/NavGround.h"
#include "navigation/NavMeshObstacle.h"
#include "navigation/NavTileMesh.h"

namespace vb {
namespace {

// A route through more polygons than this is cut short; its last polygon is then not the goal's,
// so PathBetween reports it as partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxPathCorners = 512;
constexpr float kObstacleMoveTolerance = 0.01f;   // units an obstacle may move or grow before it is re-carved
constexpr float kObstacleTurnTolerance = 0.002f;  // radians it may turn
constexpr float kMaxObstacleHalfSize = 1e5f;      // units: anything larger is a mistake, not a building

bool SameBox(const NavBox& a, const NavBox& b) {
    // The remainder wraps the difference into half a turn either way: yaws 3.141 and -3.141 differ
    // by 6.282 as numbers but only by about 0.0012 as angles, which is within tolerance.
    const float turn = std::abs(std::remainder(a.yaw - b.yaw, 2 * kPi));
    return glm::all(glm::lessThanEqual(glm::abs(a.center - b.center), Vec3(kObstacleMoveTolerance))) &&
           glm::all(
               glm::lessThanEqual(glm::abs(a.halfExtents - b.halfExtents), Vec3(kObstacleMoveTolerance))) &&
           turn <= kObstacleTurnTolerance;
}

bool UsableBox(const NavBox& b) {
    return IsFinite(b.center) && IsFinite(b.halfExtents) && std::isfinite(b.yaw) &&
           glm::all(glm::greaterThan(b.halfExtents, Vec3(0))) &&
           glm::all(glm::lessThanEqual(b.halfExtents, Vec3(kMaxObstacleHalfSize)));
}

}  // namespace

float NavPath::Length() const {
    float sum = 0;
    for (size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
    return sum;
}

NavigationWorld::NavigationWorld(World& world) : m_world(world) {
    world.AddSystem(this);
}

// Agents may outlive this object, so their back pointers are cleared here.
NavigationWorld::~NavigationWorld() {
    m_world.RemoveSystem(this);
    for (NavAgent* a : m_agents) a->m_nav = nullptr;
}

NavigationWorld& NavigationWorld::Of(World& world) {
    if (auto* nav = world.FindService<NavigationWorld>()) return *nav;
    auto nav = std::make_unique<NavigationWorld>(world);
    // Taken before the move, which leaves nav null; the object itself stays where it is.
    NavigationWorld& ref = *nav;
    world.InstallService(std::move(nav));
    return ref;
}

NavigationWorld* NavigationWorld::Find(World& world) {
    return world.FindService<NavigationWorld>();
}

bool NavigationWorld::Build() {
    // Comes before the ground check, so a failed call leaves no old mesh behind. It also marks the
    // obstacles of an old mesh as not applied, which makes SyncObstacles below carve them again.
    TearDown();
    if (!m_ground) {
        LogError("navigation", "no NavGround in the scene: there is no navigation mesh");
        return false;
    }
    const auto started = std::chrono::steady_clock::now();
    const NavMeshSettings settings = NavMeshSettings::FromGround(*m_ground);
    m_mesh = LoadBaked(settings);
    const bool baked = m_mesh != nullptr;
    if (!m_mesh) m_mesh = NavTileMesh::Create(settings);
    if (m_mesh) m_crowd = NavCrowd::Create(*m_mesh, m_ground->m_maxAgents);
    if (!m_crowd) {
        // A mesh without a crowd is dropped too, because EnsureBuilt takes a non-null mesh to mean
        // that everything is ready.
        m_mesh.reset();
        m_buildFailed = true;
        return false;
    }
    m_buildFailed = false;
    ++m_meshVersion;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    LogInfo("navigation", "navigation mesh of '{}' {} in {:.1f} ms", m_ground->Object().Path(),
            baked ? "loaded from " + m_ground->m_bakedMesh : std::string("built"), ms);
    // Carving precedes attaching, so agents are placed on a mesh that already has its holes.
    SyncObstacles();
    AttachWaitingAgents();
    return true;
}

std::unique_ptr<NavTileMesh> NavigationWorld::LoadBaked(const NavMeshSettings& settings) {
    const std::string& asset = m_ground->m_bakedMesh;
    if (asset.empty()) return nullptr;
    const AssetStore& assets = m_world.Service<AssetStore>();
    // This text stands when the asset does not exist; otherwise Load is handed the string for its
    // own reason.
    std::string problem = "it is missing";
    std::unique_ptr<NavTileMesh> mesh;
    if (assets.Exists(asset)) mesh = NavTileMesh::Load(settings, assets.Read(asset), problem);
    if (!mesh && !m_bakedRefused) {
        m_bakedRefused = true;
        LogWarning("navigation", "the baked navigation mesh {} is not used ({}): the mesh is built instead",
                   asset, problem);
    }
    return mesh;
}

// A failed build is not repeated on every frame. The flag is cleared when a ground is added or
// removed, and a direct call of Build ignores it.
bool NavigationWorld::EnsureBuilt() {
    if (m_mesh) return true;
    if (!m_ground || m_buildFailed) return false;
    return Build();
}

// Agents detach while the crowd still exists, and the crowd goes before the mesh it was created
// on. Piece ids belong to this mesh, so they are forgotten here; kept, they would be passed to
// Uncarve on the next one.
void NavigationWorld::TearDown() {
    if (!m_mesh) return;
    for (NavAgent* a : m_agents) a->Detach(*this);
    for (NavMeshObstacle* o : m_obstacles) {
        o->m_pieces.clear();
        o->m_applied = false;
    }
    m_releasedPieces.clear();
    m_crowd.reset();
    m_mesh.reset();
    ++m_meshVersion;
}

void NavigationWorld::Sync() {
    if (!EnsureBuilt()) return;
    SyncObstacles();
    AttachWaitingAgents();
}

void NavigationWorld::SyncObstacles() {
    if (!m_releasedPieces.empty()) {
        m_mesh->Uncarve(m_releasedPieces);
        m_releasedPieces.clear();
    }
    for (NavMeshObstacle* o : m_obstacles) {
        const uint64_t pose = o->Object().PoseStamp();
        // Cheap test for an obstacle at rest: the world box is computed only when the pose stamp,
        // centre or size differs from the last pass.
        if (o->m_applied && pose == o->m_carvedPose && o->m_center == o->m_carvedCenter &&
            o->m_size == o->m_carvedSize)
            continue;
        const NavBox box = o->WorldBox();
        // The comparison is with the box last carved, not the one last seen, so slow drift adds
        // up: at 0.004 units a frame, the third frame is 0.012 away and carves again.
        if (!o->m_applied || !SameBox(box, o->m_carvedBox)) Carve(*o, box);
        // Recorded even when the change was within tolerance, so the cheap test above can skip the
        // obstacle next time.
        o->m_carvedPose = pose;
        o->m_carvedCenter = o->m_center;
        o->m_carvedSize = o->m_size;
    }
    if (m_mesh->Flush()) ++m_meshVersion;
}

// Replaces the pieces of one obstacle. It counts as applied even if nothing could be carved, so a
// bad box is warned about when it changes and not on every frame.
void NavigationWorld::Carve(NavMeshObstacle& o, const NavBox& box) {
    if (!o.m_pieces.empty()) m_mesh->Uncarve(o.m_pieces);
    o.m_pieces.clear();
    o.m_carvedBox = box;
    o.m_applied = true;
    if (!UsableBox(box)) {
        LogWarning("navigation",
                   "NavMeshObstacle '{}': its box (size {:.2f}, {:.2f}, {:.2f}) is empty, huge or not "
                   "finite: nothing carved",
                   o.Object().Path(), box.halfExtents.x * 2, box.halfExtents.y * 2, box.halfExtents.z * 2);
        return;
    }
    o.m_pieces = m_mesh->Carve(box);
    if (o.m_pieces.empty())
        LogWarning("navigation",
                   "NavMeshObstacle '{}' at ({:.2f}, {:.2f}, {:.2f}) touches no tile of the navigation "
                   "mesh: nothing carved",
                   o.Object().Path(), box.center.x, box.center.y, box.center.z);
}

// An agent with a negative crowd index is waiting for a place. It is tried again only after the
// mesh changed or its object moved from the last written position, so one standing off the mesh
// costs no search per frame.
void NavigationWorld::AttachWaitingAgents() {
    for (NavAgent* a : m_agents)
        if (a->m_crowdIndex < 0 &&
            (a->m_triedVersion != m_meshVersion || a->Object().Position() != a->m_written))
            a->Attach(*this);
}

void NavigationWorld::OnUpdate() {
    Sync();
    if (!m_crowd) return;
    // Compared after Sync and against a separate counter, so changes made by queries since the
    // last frame are reported to the agents as well.
    const bool changed = m_agentsSeenVersion != m_meshVersion;
    m_agentsSeenVersion = m_meshVersion;
    const float dt = m_world.Time().deltaTime();
    // Going by index and reading the size again each time keeps the loop valid if the list grows
    // during a call, where iterators could dangle.
    for (size_t i = 0; i < m_agents.size(); ++i) m_agents[i]->BeforeCrowdStep(*this, changed);
    // With no time passing the crowd stands still, but both agent calls still run.
    if (dt > 0) m_crowd->Update(dt);
    for (size_t i = 0; i < m_agents.size(); ++i) m_agents[i]->AfterCrowdStep(*this, dt);
}

NavPath NavigationWorld::CalculatePath(const Vec3& from, const Vec3& to) {
    if (!IsFinite(from) || !IsFinite(to)) {
        LogWarning("navigation", "CalculatePath: a point is not finite: no path");
        return {};
    }
    Sync();
    if (!m_mesh) {
        LogWarning("navigation", "CalculatePath: there is no navigation mesh (no usable NavGround): no path");
        return {};
    }
    return PathBetween(from, to, true);
}

// Needs a built mesh, since m_mesh is used unchecked; CalculatePath makes sure of that. Both
// points are first snapped to the mesh, then a corridor of polygons is searched and pulled tight
// into corners.
NavPath NavigationWorld::PathBetween(const Vec3& from, const Vec3& to, bool report) const {
    NavPath path;
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 start, end;
    if (!m_mesh->FindNearest(from, kNavStartSearch, startRef, start)) {
        if (report)
            LogWarning("navigation",
                       "CalculatePath: the start ({:.2f}, {:.2f}, {:.2f}) is off the navigation mesh: "
                       "no path",
                       from.x, from.y, from.z);
        return path;
    }
    if (!m_mesh->FindNearest(to, kNavGoalSearch, endRef, end)) {
        if (report)
            LogWarning("navigation",
                       "CalculatePath: the goal ({:.2f}, {:.2f}, {:.2f}) is off the navigation mesh: "
                       "no path",
                       to.x, to.y, to.z);
        return path;
    }
    dtNavMeshQuery& q = *m_mesh->Query();
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int count = 0;
    const dtStatus status = q.findPath(startRef, endRef, &start.x, &end.x, &m_mesh->Filter(), polys.data(),
                                       &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) {
        if (report) LogWarning("navigation", "CalculatePath: the path search failed: no path");
        return path;
    }
    // A goal that cannot be reached gives the path to the nearest point that can: a partial result.
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[count - 1] != endRef;
    Vec3 goal = end;
    // The corridor stops at the last polygon reached, so the goal moves to the point of that
    // polygon nearest the wanted end. The variable end keeps the wanted point, which gives the
    // shortfall in the warning.
    if (partial) q.closestPointOnPoly(polys[count - 1], &end.x, &goal.x, nullptr);
    std::vector<float> corners(kMaxPathCorners * 3);
    int cornerCount = 0;
    q.findStraightPath(&start.x, &goal.x, polys.data(), count, corners.data(), nullptr, nullptr, &cornerCount,
                       kMaxPathCorners);
    // Corners come as flat triples: corner 2 is read from floats 6, 7 and 8.
    for (int i = 0; i < cornerCount; ++i)
        path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    path.found = !partial;
    path.partial = partial;
    if (partial && report)
        LogWarning("navigation",
                   "CalculatePath: no complete path to ({:.2f}, {:.2f}, {:.2f}); the path ends {:.2f} "
                   "short of it",
                   to.x, to.y, to.z, glm::distance(goal, end));
    return path;
}

NavHit NavigationWorld::SamplePosition(const Vec3& point, float maxDistance) {
    if (!IsFinite(point) || !std::isfinite(maxDistance) || maxDistance <= 0) {
        LogWarning("navigation",
                   "SamplePosition: the point is not finite or the distance {} is not positive: no hit",
                   maxDistance);
        return {};
    }
    Sync();
    if (!m_mesh) {
        LogWarning("navigation", "SamplePosition: there is no navigation mesh (no usable NavGround): no hit");
        return {};
    }
    dtPolyRef ref = 0;
    Vec3 nearest;
    if (!m_mesh->FindNearest(point, Vec3(maxDistance), ref, nearest)) return {};
    const float distance = glm::distance(point, nearest);
    // The search area is a box, whose corners lie farther out than maxDistance. With a limit of 2,
    // a point offset by (1.5, 0, 1.5) fits the box but is about 2.12 away, and is refused.
    if (distance > maxDistance) return {};
    return {true, nearest, distance};
}

std::vector<std::vector<Vec3>> NavigationWorld::WalkablePolygons() {
    Sync();
    return m_mesh ? m_mesh->Polygons() : std::vector<std::vector<Vec3>>{};
}

int NavigationWorld::CarvedPieceCount() {
    Sync();
    return m_mesh ? m_mesh->PieceCount() : 0;
}

// The first ground keeps its place until it is removed. Nothing is built here; clearing the
// failure flag lets the next Sync try.
void NavigationWorld::AddGround(NavGround* ground) {
    if (m_ground && m_ground != ground) {
        LogWarning("navigation", "a second NavGround '{}' is ignored: the scene's ground is '{}'",
                   ground->Object().Path(), m_ground->Object().Path());
        return;
    }
    m_ground = ground;
    m_buildFailed = false;
}

void NavigationWorld::RemoveGround(NavGround* ground) {
    // A ground that was ignored as the second one must not tear down the mesh of the first.
    if (m_ground != ground) return;
    TearDown();
    m_ground = nullptr;
    m_buildFailed = false;
}

void NavigationWorld::AddAgent(NavAgent* agent) {
    agent->m_nav = this;
    m_agents.push_back(agent);
}

void NavigationWorld::RemoveAgent(NavAgent* agent) {
    // Detaching comes first, while the agent still has its link to this object.
    agent->Detach(*this);
    agent->m_goal = NavAgent::Goal::None;
    agent->m_nav = nullptr;
    std::erase(m_agents, agent);
}

void NavigationWorld::AddObstacle(NavMeshObstacle* obstacle) {
    // Forces a carve on the next sync, whatever the obstacle remembers from an earlier stay.
    obstacle->m_applied = false;
    m_obstacles.push_back(obstacle);
}

void NavigationWorld::RemoveObstacle(NavMeshObstacle* obstacle) {
    // The ids are copied out because the obstacle may be gone by the next sync, which is when the
    // pieces are freed.
    m_releasedPieces.insert(m_releasedPieces.end(), obstacle->m_pieces.begin(), obstacle->m_pieces.end());
    obstacle->m_pieces.clear();
    obstacle->m_applied = false;
    std::erase(m_obstacles, obstacle);
}

}  // namespace vb
