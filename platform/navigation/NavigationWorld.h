#pragma once
// The navigation of one running game: the mesh of the scene's ground, the obstacles carved into it, the
// crowd that moves the agents, and path queries. It takes part in the frame after the components' Update:
// obstacles that appeared, moved or went away are carved (the tile cache is updated until it is up to date),
// agents replan when the mesh changed, and the crowd takes one step.
//
// Reached through NavigationWorld::Of(world); the components register themselves with it.
#include <cstdint>
#include <memory>
#include <vector>

#include "math/Math.h"
#include "navigation/NavTypes.h"
#include "scene/World.h"

namespace vb {

class NavAgent;
class NavGround;
class NavMeshObstacle;
class NavTileMesh;
class NavCrowd;
struct NavMeshSettings;

class NavigationWorld final : public WorldService, public WorldSystem {
public:
    explicit NavigationWorld(World& world);
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    // The navigation of `world`, created on first use.
    static NavigationWorld& Of(World& world);
    // The navigation of `world` if it was ever used, else null.
    static NavigationWorld* Find(World& world);

    // (Re)builds the mesh from the NavGround of the scene; false (with a log line) without a valid ground.
    // Obstacles are carved into the new mesh and agents keep their destinations.
    bool Build();
    bool IsBuilt() const { return m_mesh != nullptr; }
    // Brings the mesh up to date: builds it when needed, carves and frees obstacles, places waiting agents.
    void Sync();

    // A path from the walkable point nearest `from` to the one nearest `to`.
    NavPath CalculatePath(const Vec3& from, const Vec3& to);
    // The nearest walkable point within `maxDistance` of `point`.
    NavHit SamplePosition(const Vec3& point, float maxDistance);

    // What there is, for the debug dump and for tests.
    const NavGround* Ground() const { return m_ground; }
    const std::vector<NavAgent*>& Agents() const { return m_agents; }
    const std::vector<NavMeshObstacle*>& Obstacles() const { return m_obstacles; }
    // The walkable polygons of the mesh (each a loop of corners), empty when there is none. Like the queries,
    // these bring the mesh up to date first.
    std::vector<std::vector<Vec3>> WalkablePolygons();
    // Obstacle pieces held by the tile cache (a large box is several pieces).
    int CarvedPieceCount();
    // Counts every change of the mesh (a build, a tile rebuilt for an obstacle).
    uint64_t MeshVersion() const { return m_meshVersion; }

    void OnUpdate() override;

private:
    friend class NavAgent;
    friend class NavGround;
    friend class NavMeshObstacle;

    void AddGround(NavGround* ground);
    void RemoveGround(NavGround* ground);
    void AddAgent(NavAgent* agent);
    void RemoveAgent(NavAgent* agent);
    void AddObstacle(NavMeshObstacle* obstacle);
    void RemoveObstacle(NavMeshObstacle* obstacle);

    // Builds the mesh if there is a ground and none was built (or failed) for it yet.
    bool EnsureBuilt();
    // The mesh from the ground's baked file; null when there is none or it does not fit (said once).
    std::unique_ptr<NavTileMesh> LoadBaked(const NavMeshSettings& settings);
    void TearDown();
    void SyncObstacles();
    void Carve(NavMeshObstacle& obstacle, const NavBox& box);
    void AttachWaitingAgents();
    // The path search behind CalculatePath, on a built mesh; `report` logs why there is no complete path.
    NavPath PathBetween(const Vec3& from, const Vec3& to, bool report) const;

    World& m_world;
    NavGround* m_ground = nullptr;
    bool m_buildFailed = false;   // for the current ground; Build() tries again
    bool m_bakedRefused = false;  // the baked file was found wanting once, and said so
    std::unique_ptr<NavTileMesh> m_mesh;
    std::unique_ptr<NavCrowd> m_crowd;
    std::vector<NavAgent*> m_agents;
    std::vector<NavMeshObstacle*> m_obstacles;
    std::vector<uint32_t> m_releasedPieces;  // of obstacles that went away, freed on the next sync
    uint64_t m_meshVersion = 0;
    uint64_t m_agentsSeenVersion = 0;
};

}  // namespace vb
