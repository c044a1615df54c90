#include "navigation/NavCrowd.h"

#include <algorithm>

#include "log/Log.h"

namespace vb {
namespace {

// Far more than a city walks at once; the crowd allocates for every one of them up front.
constexpr int kMaxCrowdAgents = 4096;
constexpr float kMinCrowdRadius = 0.5f;  // units: the crowd's neighbour grid is sized from this
constexpr float kCollisionRangeRadii =
    12.0f;                                   // neighbours and walls within this many radii are steered around
constexpr float kPathOptimiseRadii = 30.0f;  // how far ahead (in radii) the path is straightened
// Velocity sampling of the avoidance: a coarse pattern keeps 50 agents well inside half a millisecond.
constexpr unsigned char kAvoidanceDivs = 5, kAvoidanceRings = 2, kAvoidanceDepth = 1;

}  // namespace

std::unique_ptr<NavCrowd> NavCrowd::Create(NavTileMesh& mesh, int maxAgents) {
    const int agents = std::clamp(maxAgents, 1, kMaxCrowdAgents);
    if (agents != maxAgents)
        LogWarning("navigation",
                   "the NavGround's m_maxAgents of {} is not a crowd size the game can move; using {}",
                   maxAgents, agents);
    std::unique_ptr<NavCrowd> crowd(new NavCrowd(mesh, agents));
    crowd->m_crowd.reset(dtAllocCrowd());
    const float maxRadius = std::max(mesh.Settings().agentRadius, kMinCrowdRadius);
    if (!crowd->m_crowd || !crowd->m_crowd->init(crowd->m_maxAgents, maxRadius, mesh.Mesh())) {
        LogError("navigation", "cannot start the crowd of {} agents", crowd->m_maxAgents);
        return nullptr;
    }
    dtObstacleAvoidanceParams avoid = *crowd->m_crowd->getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = kAvoidanceDivs;
    avoid.adaptiveRings = kAvoidanceRings;
    avoid.adaptiveDepth = kAvoidanceDepth;
    crowd->m_crowd->setObstacleAvoidanceParams(0, &avoid);
    crowd->m_crowd->getEditableFilter(0)->setIncludeFlags(kNavFlagWalk);
    crowd->m_crowd->getEditableFilter(0)->setExcludeFlags(0);
    return crowd;
}

int NavCrowd::Add(const Vec3& position, const dtCrowdAgentParams& params) {
    return m_crowd->addAgent(&position.x, &params);
}

dtCrowdAgentParams NavCrowd::Params(float radius, float height, float maxSpeed, float acceleration,
                                    bool avoidOthers, float separation) {
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = acceleration;
    p.maxSpeed = maxSpeed;
    p.collisionQueryRange = std::max(radius, 0.1f) * kCollisionRangeRadii;
    p.pathOptimizationRange = std::max(radius, 0.1f) * kPathOptimiseRadii;
    // Separation pushes agents apart over the whole query range, so one standing near another's goal would
    // hold it short of it for good: only agents still on their way ask for it. Bodies never overlap anyway.
    p.separationWeight = separation;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (separation > 0) p.updateFlags |= DT_CROWD_SEPARATION;
    if (avoidOthers) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

}  // namespace vb
