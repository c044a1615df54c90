#pragma once
// A walker on the navigation mesh. Give it a destination and it plans a path, walks it at its speed
// (accelerating, steering around other agents), turns its object towards where it goes at its angular speed
// and stops within the stopping distance. Its object's position is driven by the agent every frame; moving
// the object by hand warps the agent there. Paths are replanned when the mesh changes.
//
// An agent whose object stands off the mesh logs a warning and does not move (SetDestination returns
// false) until it is warped or moved onto the mesh, or the mesh grows under it.
#include <cstdint>
#include <vector>

#include "math/Math.h"
#include "scene/Component.h"

namespace vb {

class NavigationWorld;

class NavAgent : public Component {
public:
    static constexpr const char* kTypeName = "NavAgent";

    // Plans a path to the walkable point nearest `target` and starts walking. False (with a log line) when
    // the agent is not on the mesh, the target is not finite, or no walkable point lies near it.
    bool SetDestination(const Vec3& target);
    // Forgets the destination; the agent stops where it is.
    void ResetPath();
    // Moves the agent (and its object) to the walkable point nearest `position`, keeping its destination.
    // False (with a log line) when no walkable point lies near it.
    bool Warp(const Vec3& position);

    float speed() const { return m_speed; }  // units per second
    void SetSpeed(float unitsPerSecond);
    float acceleration() const { return m_acceleration; }  // units per second²
    void SetAcceleration(float unitsPerSecond2);
    // How hard the agent steers away from neighbours on the way; never on its final approach, where it
    // would hold one agent short of a goal that another stands near.
    float separation() const { return m_separation; }
    void SetSeparation(float weight);
    float angularSpeed() const { return m_angularSpeed; }  // degrees per second
    void SetAngularSpeed(float degreesPerSecond);
    float stoppingDistance() const { return m_stoppingDistance; }  // units
    void SetStoppingDistance(float units);
    float radius() const { return m_radius; }
    void SetRadius(float units);
    // A stopped agent stands still at once and keeps its path; clearing the flag resumes it.
    bool isStopped() const { return m_isStopped; }
    void SetStopped(bool stopped);

    // The walkable point the agent is heading for (the last one asked for).
    Vec3 destination() const { return m_destination; }
    bool isOnNavMesh() const { return m_crowdIndex >= 0; }
    // A path to the destination is being followed (or has been walked to its end).
    bool hasPath() const;
    // The destination was set but the path is still being planned.
    bool pathPending() const;
    // The path ends short of the destination, which cannot be reached.
    bool isPathPartial() const;
    // Along the path; 0 without a destination, infinity while the path is pending or there is none.
    float remainingDistance() const;
    Vec3 velocity() const { return m_velocity; }
    // The corners of the rest of the path: the agent's position first, the end of the path last.
    std::vector<Vec3> pathCorners() const;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_speed", m_speed);
        v.Field("m_acceleration", m_acceleration);
        v.Field("m_angularSpeed", m_angularSpeed);
        v.Field("m_stoppingDistance", m_stoppingDistance);
        v.Field("m_radius", m_radius);
        v.Field("m_height", m_height);
        v.Field("m_separation", m_separation);
        v.Field("m_isStopped", m_isStopped);
    }

    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class NavigationWorld;
    enum class Goal { None, Wanted, Walking, Arrived, Failed };
    // What the crowd is told about this agent.
    struct CrowdParams {
        float speed = -1, acceleration = -1, radius = -1, height = -1;
        bool avoidOthers = true;
        float separation = 0;
        friend bool operator==(const CrowdParams&, const CrowdParams&) = default;
    };

    // Steps the navigation world runs each frame around the crowd's update.
    void Attach(NavigationWorld& nav);
    void Detach(NavigationWorld& nav);
    void BeforeCrowdStep(NavigationWorld& nav, bool meshChanged);
    void AfterCrowdStep(NavigationWorld& nav, float dt);
    bool RequestGoal(NavigationWorld& nav, const Vec3& target, bool replan);
    void Arrive(NavigationWorld& nav, float remaining);
    void Halt(NavigationWorld& nav);
    bool PlaceAt(NavigationWorld& nav, const Vec3& position);
    CrowdParams WantedParams(const NavigationWorld& nav) const;
    void PushParams(NavigationWorld& nav, bool force);
    void WriteObject(const Vec3& position);
    float RemainingAlongPath(const NavigationWorld& nav, float enoughBeyond) const;
    void LogOffMesh(const Vec3& position);
    std::vector<Vec3> CorridorCorners(const NavigationWorld& nav) const;

    float m_speed = 3.5f;
    float m_acceleration = 8.0f;
    float m_angularSpeed = 360.0f;
    float m_stoppingDistance = 0.0f;
    float m_radius = 0.4f;
    float m_height = 1.8f;
    float m_separation = 0.0f;
    bool m_isStopped = false;

    NavigationWorld* m_nav = nullptr;  // while registered
    int m_crowdIndex = -1;
    Goal m_goal = Goal::None;
    Vec3 m_requested{0};    // the destination as asked, replanned from after mesh changes
    Vec3 m_destination{0};  // its nearest walkable point
    Vec3 m_velocity{0};
    Vec3 m_written{0};  // the position last written to the object
    float m_arrivedRemaining = 0;
    CrowdParams m_pushed;         // what the crowd was last told
    uint64_t m_triedVersion = 0;  // mesh version of the last failed placement
    bool m_placementLogged = false;
    bool m_arrivedPartial = false;
};

}  // namespace vb
