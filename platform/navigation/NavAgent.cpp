/*
 * Moves an object over the navigation mesh by pairing it with an agent in a Detour crowd.
 * RequestGoal snaps a destination to the mesh and hands it to the crowd. Around each crowd update,
 * BeforeCrowdStep carries moves by hand and changed settings into the crowd, and AfterCrowdStep
 * copies position and heading back and decides on arrival or failure. A crowd index of -1 means
 * the agent is not on the mesh, and code that reads the crowd agent must check it first. The goal
 * state outlives the crowd agent: Detach turns a walk into a wanted goal, which Attach takes up
 * again.
 */
#include "navigation/NavAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "log/Log.h"
#include "navigation/NavCrowd.h"
#include "navigation/NavTileMesh.h"
#include "navigation/NavigationWorld.h"
#include "scene/SceneObject.h"
#include "scene/World.h"

namespace vb {
namespace {

constexpr float kArrivalTolerance = 0.05f;   // units: this close to the end of the path is there
constexpr float kSameGoalTolerance = 1e-3f;  // units: asking for the same point again keeps the path
constexpr float kSlideGoalLimit = 1.0f;      // units: a goal moved less than this slides the path's end along
constexpr float kMinTurnSpeed = 0.05f;       // units/s: slower than this the agent keeps its heading
constexpr float kMinRadius = 0.05f;          // units
constexpr float kMinHeight = 0.1f;           // units
// Avoidance keeps a radius between an agent and every edge of the mesh, so it could never reach a goal at
// an edge (beside a building): within this many radii of the end of its path it walks straight on.
constexpr float kFinalApproachRadii = 3.0f;
constexpr int kMaxPathCorners = 256;

Vec3 FromDetour(const float* v) {
    return {v[0], v[1], v[2]};
}

// The crowd accelerates from the current velocity, so without clearing it the agent would coast to
// a halt at its acceleration limit.
void StopDead(dtCrowdAgent& ag) {
    for (float* v : {ag.vel, ag.nvel, ag.dvel}) v[0] = v[1] = v[2] = 0;
}

// The crowd has taken the target but has no finished path yet; afterwards the state becomes valid
// or failed.
bool Pending(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

void NavAgent::OnEnabled() {
    NavigationWorld::Of(GetWorld()).AddAgent(this);
}

void NavAgent::OnDisabled() {
    if (m_nav) m_nav->RemoveAgent(this);
}

// --- Asked by the game ---

bool NavAgent::SetDestination(const Vec3& target) {
    // The early refusals below do not record the target, so an agent that is off the mesh now will
    // not set out for it later by itself.
    if (!IsFinite(target)) {
        LogWarning("navigation", "NavAgent '{}': SetDestination to a point that is not finite",
                   Object().Path());
        return false;
    }
    if (!m_nav) {
        LogWarning("navigation", "NavAgent '{}': SetDestination on an agent that is not active and enabled",
                   Object().Path());
        return false;
    }
    NavigationWorld& nav = *m_nav;
    if (!nav.EnsureBuilt()) {
        LogWarning("navigation", "NavAgent '{}': SetDestination but there is no navigation mesh",
                   Object().Path());
        return false;
    }
    // Attach may restart an earlier wanted goal; the request at the end then replaces it.
    // Placement can also fail, hence the second check.
    if (m_crowdIndex < 0) Attach(nav);
    if (m_crowdIndex < 0) {
        LogWarning("navigation", "NavAgent '{}': SetDestination but the agent is off the navigation mesh",
                   Object().Path());
        return false;
    }
    return RequestGoal(nav, target, false);
}

// Halt touches only the crowd agent, so the goal is cleared separately, which also covers an agent
// that is off the mesh.
void NavAgent::ResetPath() {
    m_goal = Goal::None;
    if (m_crowdIndex >= 0) Halt(*m_nav);
}

bool NavAgent::Warp(const Vec3& position) {
    if (!m_nav || !IsFinite(position) || !m_nav->EnsureBuilt()) {
        LogWarning("navigation",
                   "NavAgent '{}': cannot warp (inactive, no navigation mesh or a point that is not "
                   "finite)",
                   Object().Path());
        return false;
    }
    dtPolyRef ref = 0;
    Vec3 nearest;
    // Searched here before PlaceAt, which removes the current crowd agent before its own search. A
    // point with nothing walkable near it thus leaves the agent in place with its path intact.
    if (!m_nav->m_mesh->FindNearest(position, kNavStartSearch, ref, nearest)) {
        LogWarning("navigation", "NavAgent '{}': no walkable point near ({:.2f}, {:.2f}, {:.2f}) to warp to",
                   Object().Path(), position.x, position.y, position.z);
        return false;
    }
    if (!PlaceAt(*m_nav, nearest)) return false;
    // The new crowd agent has no path, so the old destination must be planned again. A failed goal
    // is not retried, and the warp counts as done even if this request fails.
    if (m_goal != Goal::None && m_goal != Goal::Failed) RequestGoal(*m_nav, m_requested, true);
    return true;
}

// Speed, acceleration, separation and radius are only stored by their setters; PushParams passes
// them to the crowd at the next step. Negative values become 0, and the radius has its own lower
// limit.
void NavAgent::SetSpeed(float unitsPerSecond) {
    m_speed = std::max(0.0f, unitsPerSecond);
}
void NavAgent::SetAcceleration(float unitsPerSecond2) {
    m_acceleration = std::max(0.0f, unitsPerSecond2);
}
void NavAgent::SetSeparation(float weight) {
    m_separation = std::max(0.0f, weight);
}
void NavAgent::SetAngularSpeed(float degreesPerSecond) {
    m_angularSpeed = std::max(0.0f, degreesPerSecond);
}
void NavAgent::SetStoppingDistance(float units) {
    m_stoppingDistance = std::max(0.0f, units);
}
void NavAgent::SetRadius(float units) {
    m_radius = std::max(kMinRadius, units);
}

// The crowd's target is kept and only the speed limit drops to 0, by way of WantedParams, so
// clearing the flag lets the walk go on without planning.
void NavAgent::SetStopped(bool stopped) {
    m_isStopped = stopped;
    if (m_crowdIndex < 0) return;
    if (stopped) {
        StopDead(m_nav->m_crowd->Agent(m_crowdIndex));
        m_velocity = Vec3(0);
    }
    PushParams(*m_nav, false);
}

bool NavAgent::hasPath() const {
    if (m_crowdIndex < 0) return false;
    // Arrive has reset the crowd's target by now, so its state can no longer answer for a path
    // walked to its end.
    if (m_goal == Goal::Arrived) return true;
    return m_goal == Goal::Walking &&
           m_nav->m_crowd->Agent(m_crowdIndex).targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavAgent::pathPending() const {
    // A wanted goal waits for the agent to be placed on a mesh, which callers see as a path still
    // pending.
    if (m_goal == Goal::Wanted) return true;
    return m_goal == Goal::Walking && m_crowdIndex >= 0 && Pending(m_nav->m_crowd->Agent(m_crowdIndex));
}

bool NavAgent::isPathPartial() const {
    if (m_crowdIndex < 0) return false;
    if (m_goal == Goal::Arrived) return m_arrivedPartial;
    return m_goal == Goal::Walking && m_nav->m_crowd->Agent(m_crowdIndex).partial;
}

float NavAgent::remainingDistance() const {
    if (m_goal == Goal::None) return 0;
    if (m_goal == Goal::Arrived) return m_arrivedRemaining;
    if (!hasPath()) return std::numeric_limits<float>::infinity();
    // With infinity as the limit the short cut for long paths cannot apply, so the result is the
    // full length.
    return RemainingAlongPath(*m_nav, std::numeric_limits<float>::infinity());
}

std::vector<Vec3> NavAgent::pathCorners() const {
    if (m_crowdIndex < 0) return {};
    if (m_goal == Goal::Arrived) return {FromDetour(m_nav->m_crowd->Agent(m_crowdIndex).npos)};
    if (!hasPath()) return {};
    return CorridorCorners(*m_nav);
}

// --- Steps of the navigation world ---

void NavAgent::Attach(NavigationWorld& nav) {
    if (m_crowdIndex >= 0 || !nav.m_crowd) return;
    const Vec3 position = Object().Position();
    // Notes the spot and the mesh version of this attempt before the outcome is known; a
    // successful PlaceAt overwrites the spot with the snapped position.
    m_written = position;
    m_triedVersion = nav.m_meshVersion;
    if (PlaceAt(nav, position) && m_goal == Goal::Wanted) RequestGoal(nav, m_requested, true);
}

void NavAgent::Detach(NavigationWorld& nav) {
    // The crowd may already be gone; then only the index is dropped.
    if (m_crowdIndex >= 0 && nav.m_crowd) nav.m_crowd->Remove(m_crowdIndex);
    m_crowdIndex = -1;
    m_velocity = Vec3(0);
    if (m_goal == Goal::Walking || m_goal == Goal::Arrived)
        m_goal = Goal::Wanted;  // replanned when back on a mesh
}

bool NavAgent::PlaceAt(NavigationWorld& nav, const Vec3& position) {
    dtPolyRef ref = 0;
    Vec3 nearest;
    // The old crowd agent goes first, path included, so after a failure below the agent is off the
    // mesh. Callers that want the walk to continue must request the goal again.
    if (m_crowdIndex >= 0) nav.m_crowd->Remove(m_crowdIndex);
    m_crowdIndex = -1;
    m_velocity = Vec3(0);
    if (!nav.m_mesh->FindNearest(position, kNavStartSearch, ref, nearest)) {
        m_triedVersion = nav.m_meshVersion;
        LogOffMesh(position);
        return false;
    }
    const CrowdParams p = WantedParams(nav);
    m_crowdIndex = nav.m_crowd->Add(
        nearest, NavCrowd::Params(p.radius, p.height, p.speed, p.acceleration, true, p.separation));
    if (m_crowdIndex < 0) {
        m_triedVersion = nav.m_meshVersion;
        if (!m_placementLogged)
            LogError("navigation",
                     "NavAgent '{}': the crowd is full ({} agents, the NavGround's m_maxAgents): it stays "
                     "where it is",
                     Object().Path(), nav.m_crowd->MaxAgents());
        m_placementLogged = true;
        return false;
    }
    // Forced, because m_pushed may still describe the crowd agent removed above and an equal
    // comparison would skip the update.
    PushParams(nav, true);
    // Lets the next failed placement log again.
    m_placementLogged = false;
    WriteObject(nearest);
    return true;
}

void NavAgent::LogOffMesh(const Vec3& p) {
    // The flag is shared with the full crowd error, so an agent that keeps trying logs one line
    // until it has been placed.
    if (m_placementLogged) return;
    m_placementLogged = true;
    LogWarning("navigation",
               "NavAgent '{}' at ({:.2f}, {:.2f}, {:.2f}) is off the navigation mesh: it stays where it is "
               "until moved onto the mesh",
               Object().Path(), p.x, p.y, p.z);
}

// Ends in one of three ways: the present path is kept, its end is slid along, or the crowd plans a
// new one. The agent must be in the crowd. Pass replan when the corridor can't be trusted, after a
// new placement or a mesh change, since the first two ways would otherwise keep it.
bool NavAgent::RequestGoal(NavigationWorld& nav, const Vec3& target, bool replan) {
    dtPolyRef ref = 0;
    Vec3 nearest;
    // Stored as asked, not snapped, so a later replan can find a better nearest point on a changed
    // mesh.
    m_requested = target;
    if (!nav.m_mesh->FindNearest(target, kNavGoalSearch, ref, nearest)) {
        LogWarning("navigation",
                   "NavAgent '{}': no walkable point near the destination ({:.2f}, {:.2f}, {:.2f}): it "
                   "stays where it is",
                   Object().Path(), target.x, target.y, target.z);
        m_goal = Goal::Failed;
        Halt(nav);
        return false;
    }
    dtCrowd& crowd = nav.m_crowd->Crowd();
    dtCrowdAgent& ag = nav.m_crowd->Agent(m_crowdIndex);
    const bool followingGoal = m_goal == Goal::Walking || m_goal == Goal::Arrived;
    // Compares snapped points, so an agent that has arrived does not set out again when asked for
    // the same place.
    if (!replan && followingGoal && glm::distance(nearest, m_destination) < kSameGoalTolerance) return true;
    // Callers that chase a moving point ask every frame: a small move slides the end of the path along
    // instead of planning it again.
    if (!replan && m_goal == Goal::Walking && ag.targetState == DT_CROWDAGENT_TARGET_VALID && !ag.partial &&
        glm::distance(nearest, m_destination) < kSlideGoalLimit &&
        ag.corridor.moveTargetPosition(&nearest.x, nav.m_mesh->Query(), &nav.m_mesh->Filter()) &&
        glm::distance(FromDetour(ag.corridor.getTarget()), nearest) < kSameGoalTolerance) {
        // The corridor's end has moved; the crowd's own record of the target must follow, or a
        // replan inside the crowd would lead to the old point.
        ag.targetRef = ag.corridor.getLastPoly();
        for (int k = 0; k < 3; ++k) ag.targetPos[k] = ag.corridor.getTarget()[k];
        m_destination = nearest;
        return true;
    }
    // A goal that moved 0.5 units can slide, one that moved 1.5 comes here. So does a slide that
    // stopped short, for instance at a wall, as the corridor's end then differs from the wanted
    // point.
    if (!crowd.requestMoveTarget(m_crowdIndex, ref, &nearest.x)) {
        LogError("navigation", "NavAgent '{}': the crowd refused the destination", Object().Path());
        m_goal = Goal::Failed;
        return false;
    }
    m_destination = nearest;
    m_goal = Goal::Walking;
    return true;
}

void NavAgent::Halt(NavigationWorld& nav) {
    nav.m_crowd->Crowd().resetMoveTarget(m_crowdIndex);
    StopDead(nav.m_crowd->Agent(m_crowdIndex));
    m_velocity = Vec3(0);
}

void NavAgent::Arrive(NavigationWorld& nav, float remaining) {
    // Read before Halt resets the target; isPathPartial and remainingDistance answer from these
    // saved values once the agent has arrived.
    m_arrivedPartial = nav.m_crowd->Agent(m_crowdIndex).partial;
    m_arrivedRemaining = remaining;
    m_goal = Goal::Arrived;
    Halt(nav);
}

NavAgent::CrowdParams NavAgent::WantedParams(const NavigationWorld& nav) const {
    CrowdParams p;
    p.speed = m_isStopped ? 0.0f : std::max(0.0f, m_speed);
    p.acceleration = std::max(0.0f, m_acceleration);
    p.radius = std::max(kMinRadius, m_radius);
    p.height = std::max(kMinHeight, m_height);
    if (m_crowdIndex >= 0 && m_goal == Goal::Walking &&
        nav.m_crowd->Agent(m_crowdIndex).targetState == DT_CROWDAGENT_TARGET_VALID) {
        // With a radius of 0.4 and no stopping distance this is 1.2 units: farther out the agent
        // avoids others, within it both avoidance and separation are off.
        const float approach = p.radius * kFinalApproachRadii + m_stoppingDistance;
        p.avoidOthers = RemainingAlongPath(nav, approach) > approach;
    }
    p.separation = p.avoidOthers ? std::max(0.0f, m_separation) : 0.0f;
    return p;
}

void NavAgent::PushParams(NavigationWorld& nav, bool force) {
    const CrowdParams p = WantedParams(nav);
    // Spares the crowd an update on frames where nothing changed. The -1 defaults in m_pushed
    // match no wanted value, as those are clamped to 0 or more.
    if (!force && p == m_pushed) return;
    const dtCrowdAgentParams params =
        NavCrowd::Params(p.radius, p.height, p.speed, p.acceleration, p.avoidOthers, p.separation);
    nav.m_crowd->Crowd().updateAgentParameters(m_crowdIndex, &params);
    m_pushed = p;
}

void NavAgent::WriteObject(const Vec3& position) {
    Object().SetPosition(position);
    // Read back instead of copied from the argument: BeforeCrowdStep compares exactly, and a
    // rounding difference would look like a move by hand.
    m_written = Object().Position();
}

void NavAgent::BeforeCrowdStep(NavigationWorld& nav, bool meshChanged) {
    if (m_crowdIndex < 0) return;
    const Vec3 p = Object().Position();
    if (p !=
        m_written) {  // moved by hand: the agent goes where its object was put, and on to its destination
        if (!PlaceAt(nav, p)) return;
        if (m_goal == Goal::Walking || m_goal == Goal::Arrived) RequestGoal(nav, m_requested, true);
    } else if (meshChanged && m_goal == Goal::Walking) {
        // Only a walk in progress is planned again; an agent that has arrived keeps standing where
        // it is.
        RequestGoal(nav, m_requested, true);
    }
    // Runs on every step because avoidance depends on the distance left, which shrinks as the
    // agent walks.
    PushParams(nav, false);
}

void NavAgent::AfterCrowdStep(NavigationWorld& nav, float dt) {
    if (m_crowdIndex < 0) return;
    dtCrowdAgent& ag = nav.m_crowd->Agent(m_crowdIndex);
    if (ag.state == DT_CROWDAGENT_STATE_INVALID) {
        // The mesh under the agent went away (an obstacle appeared on it): it steps to the nearest walkable
        // point.
        if (PlaceAt(nav, FromDetour(ag.npos)) && m_goal == Goal::Walking) RequestGoal(nav, m_requested, true);
        // PlaceAt has removed the crowd agent that ag refers to, so nothing below may use it;
        // following continues with the next step.
        return;
    }
    if (m_isStopped) StopDead(ag);
    m_velocity = FromDetour(ag.vel);
    if (m_goal == Goal::Walking) {
        // A target state of none during a walk means the crowd holds no request any more, which is
        // treated like a failed search.
        if (ag.targetState == DT_CROWDAGENT_TARGET_FAILED || ag.targetState == DT_CROWDAGENT_TARGET_NONE) {
            LogWarning("navigation",
                       "NavAgent '{}': no path to ({:.2f}, {:.2f}, {:.2f}): it stays where it is",
                       Object().Path(), m_destination.x, m_destination.y, m_destination.z);
            m_goal = Goal::Failed;
            Halt(nav);
        } else if (ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
            // With a stopping distance of 0 the agent arrives within 0.05 units, since it would
            // hardly ever hit the end exactly; a distance of 2 is used as it is.
            const float stopAt = std::max(m_stoppingDistance, kArrivalTolerance);
            // For a partial path the test for a further route comes first. If PathBetween finds
            // none, the agent arrives at the end of what it has, and Arrive keeps the partial
            // flag.
            const float remaining = RemainingAlongPath(nav, stopAt);
            // A path cut short by the planner's limits (not by the mesh) is planned on from its end.
            if (remaining <= stopAt && ag.partial &&
                nav.PathBetween(FromDetour(ag.npos), m_requested, false).found)
                RequestGoal(nav, m_requested, true);
            else if (remaining <= stopAt)
                Arrive(nav, remaining);
        }
    }
    const Vec3 position = FromDetour(ag.npos);
    WriteObject(position);
    // Height is left out so the agent stays upright on slopes. At 360 degrees per second and a dt
    // of 0.02 it turns by at most 7.2 degrees.
    const Vec3 flat(m_velocity.x, 0, m_velocity.z);
    if (dt > 0 && glm::length(flat) > kMinTurnSpeed)
        Object().SetRotation(RotateTowards(Object().Rotation(), LookRotation(flat), m_angularSpeed * dt));
}

// Measures first with the few corners the crowd keeps at hand and walks the whole corridor only
// when these can't decide. When the sum already exceeds enoughBeyond, the result is merely a lower
// bound: with a limit of 1.2 and kept corners adding up to 5, it returns 5 even if the path goes
// on.
float NavAgent::RemainingAlongPath(const NavigationWorld& nav, float enoughBeyond) const {
    const dtCrowdAgent& ag = nav.m_crowd->Agent(m_crowdIndex);
    Vec3 previous = FromDetour(ag.npos);
    // Without corners the straight distance to the corridor's end stands in.
    if (ag.ncorners == 0) return glm::distance(previous, FromDetour(ag.corridor.getTarget()));
    float sum = 0;
    for (int i = 0; i < ag.ncorners; ++i) {
        const Vec3 corner = FromDetour(&ag.cornerVerts[i * 3]);
        sum += glm::distance(previous, corner);
        previous = corner;
    }
    // The corners the crowd keeps reach the end of the path, or they already show the agent is not there yet.
    if ((ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) || sum > enoughBeyond) return sum;
    const std::vector<Vec3> corners = CorridorCorners(nav);
    // Starts over from 0, since these corners begin at the agent's position again.
    sum = 0;
    for (size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
    return sum;
}

std::vector<Vec3> NavAgent::CorridorCorners(const NavigationWorld& nav) const {
    const dtCrowdAgent& ag = nav.m_crowd->Agent(m_crowdIndex);
    // Three floats per corner. A path with more corners is cut at the limit, and its measured
    // length then ends there too.
    std::vector<float> verts(kMaxPathCorners * 3);
    int count = 0;
    nav.m_mesh->Query()->findStraightPath(ag.npos, ag.corridor.getTarget(), ag.corridor.getPath(),
                                          ag.corridor.getPathCount(), verts.data(), nullptr, nullptr, &count,
                                          kMaxPathCorners);
    std::vector<Vec3> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back(FromDetour(&verts[i * 3]));
    return out;
}

}  // namespace vb
