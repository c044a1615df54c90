#pragma once
// One member of the construction crew: a walking figure on a navigation agent that shuttles boxes from
// the delivery truck to the current building. Each time it touches the building while carrying, it lays
// `strength` bricks (twice that while the doubled-bricks booster runs), pays one coin per brick actually
// laid and turns back to the truck; the truck sends it out again (WorkerStateMachine::TruckCollision).
#include <cstdint>

#include "crew/TruckQueue.h"
#include "math/Math.h"
#include "scene/Component.h"
#include "scene/Ref.h"

namespace vb {

class Animator;
class IVoxObject;
class NavAgent;
class SceneObject;

enum class WorkerState : int32_t {
    none = 0,         // parked: walking to (or standing at) a random point near the truck
    stop = 1,         // standing still: agent stopped, standing pose, no box
    MoveToObj = 2,    // carrying a box to the building
    MoveBack = 3,     // walking back to the truck without a box
    FollowTruck = 4,  // following the truck to a new building site
};

class Worker : public Component {
public:
    static constexpr const char* kTypeName = "Worker";
    static constexpr const char* kTag = "Worker";  // the tag of the body the truck recognises
    static constexpr const char* kSpeedParam = "speed_f";
    // A following worker walks at this speed whatever the crew's speed level (units per second).
    static constexpr float kFollowSpeed = 5.0f;
    // Parked workers stand within this distance of the truck (units).
    static constexpr float kParkRadius = 2.0f;
    static constexpr float kSeparation = 2.0f;  // steering away from other workers on the way
    // Parked workers keep this far from the truck's body, so they stand round it, not in it (units).
    static constexpr float kParkMargin = 0.7f;
    // However fast it walks, a worker stops (and turns back) within this distance (units).
    static constexpr float kStopWithin = 0.5f;
    // A worker this close to the front of its file for this long without touching the truck takes its
    // box all the same (units, seconds).
    static constexpr float kFrontReach = 3.0f;
    static constexpr float kFrontPatience = 1.0f;

    WorkerState m_workerState = WorkerState::none;
    Ref<Animator> m_animator;
    Ref<SceneObject> m_boxPos;
    Ref<NavAgent> m_meshAgent;
    Ref<IVoxObject> m_curTarget;
    Ref<SceneObject> m_curBox;
    int m_crewIndex = -1;  // place in the crew, set when the crew creates it; picks its place at the site

    template <typename V>
    void Visit(V& v) {
        v.Field("m_workerState", m_workerState);
        v.Field("m_animator", m_animator);
        v.Field("m_boxPos", m_boxPos);
        v.Field("m_meshAgent", m_meshAgent);
        v.Field("m_curBox", m_curBox);
    }

    // Transitions; each sets m_workerState last.
    void MoveTo(IVoxObject* vo);
    void MoveBack();
    void StopBuilding();
    void OnStopMove();
    void StartFollow();
    void ThrowBox();

    void SetSpeed(float speed, bool isTuckFollow);
    void SetStartPos(const Vec3& startPos);

    // Not waiting in the line at the truck, or at the front of its file there.
    bool FrontOfLine() const { return !m_inLine || m_linePlace.slot == 0; }

    // The worker has reached the truck: the crew gives it its next target.
    void OnSpawnTrigger();
    // The worker has delivered: back to the truck.
    void OnBuldingTrigger();

    void OnCreated() override;
    void Update() override;
    void OnContactBegin(const Contact& contact) override { Deliver(contact); }
    void OnContactStay(const Contact& contact) override { Deliver(contact); }

private:
    // Joins the line at the truck (or keeps its place in it) and heads for that place.
    void WaitInLine();
    void LeaveLine();
    void Deliver(const Contact& contact);
    void SetDestination(const Vec3& target);
    void SetPose(float speed);
    void ShowBox(bool show);

    bool m_inLine = false;          // its destination is its place in the line at the truck
    TruckQueue::Place m_linePlace;  // that place
    float m_nearFront = 0;          // seconds it has been close to the front of its file
    float m_baseAcceleration = 0;   // the template's
};

}  // namespace vb
