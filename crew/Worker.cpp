#include "crew/Worker.h"

#include "crew/Truck.h"
#include "crew/WorkersHeap.h"
#include "game/Bank.h"
#include "game/GameProc.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "navigation/NavAgent.h"
#include "render/Animator.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/DeliveryPopups.h"
#include "voxel/IVoxObject.h"

namespace vb {
namespace {

Truck* CrewTruck() {
    WorkersHeap* crew = WorkersHeap::Instance();
    return crew ? crew->m_truck.get() : nullptr;
}

// Where the crew's truck stands now; the origin in a scene without crew or truck.
Vec3 TruckPosition() {
    const Truck* truck = CrewTruck();
    return truck ? truck->Object().Position() : kVec3Zero;
}

// This worker's own spot at the truck, so that the crew does not pile up on one point of it.
Vec3 TruckSpot(int crewIndex) {
    const Truck* truck = CrewTruck();
    return truck ? truck->BedSpot(crewIndex) : kVec3Zero;
}

}  // namespace

void Worker::OnCreated() {
    if (!m_meshAgent) m_meshAgent = Object().GetComponent<NavAgent>();
    if (!m_meshAgent) LogError("crew", "Worker '{}' has no NavAgent: it cannot walk", Object().Path());
    // A crew of ten would otherwise walk in one file and bunch up at both ends of the trip.
    if (NavAgent* agent = m_meshAgent.get()) agent->SetSeparation(kSeparation);
}

void Worker::MoveTo(IVoxObject* vo) {
    if (!vo) {
        StopBuilding();
        return;
    }
    SetPose(1);
    m_curTarget = vo;
    if (NavAgent* agent = m_meshAgent.get()) agent->SetStopped(false);
    SetDestination(vo->GetRandomPos());
    ShowBox(true);
    m_workerState = WorkerState::MoveToObj;
}

void Worker::MoveBack() {
    SetDestination(TruckSpot(m_crewIndex));
    SetPose(1);
    if (NavAgent* agent = m_meshAgent.get()) agent->SetStopped(false);
    ThrowBox();
    m_workerState = WorkerState::MoveBack;
}

void Worker::StopBuilding() {
    const Vec3 truck = TruckPosition();
    Vec3 spot = truck + GetWorld().Rand().InsideUnitSphere() * kParkRadius;
    spot.y = truck.y;
    SetDestination(spot);
    m_workerState = WorkerState::none;
}

void Worker::OnStopMove() {
    if (NavAgent* agent = m_meshAgent.get()) agent->SetStopped(true);
    ThrowBox();
    SetPose(0);
    m_workerState = WorkerState::stop;
}

void Worker::StartFollow() {
    if (NavAgent* agent = m_meshAgent.get()) agent->SetStopped(false);
    SetPose(1);
}

void Worker::ThrowBox() {
    ShowBox(false);
}

void Worker::SetSpeed(float speed, bool isTuckFollow) {
    NavAgent* agent = m_meshAgent.get();
    if (!agent) return;
    const bool following = isTuckFollow || m_workerState == WorkerState::FollowTruck;
    agent->SetSpeed(following ? kFollowSpeed : speed);
}

void Worker::SetStartPos(const Vec3& startPos) {
    // Moving the object by hand warps its agent there.
    Object().SetPosition(startPos);
}

void Worker::OnSpawnTrigger() {
    if (WorkersHeap* crew = WorkersHeap::Instance()) crew->ChangeWorkerTarget(this);
}

void Worker::OnBuldingTrigger() {
    MoveBack();
}

void Worker::Update() {
    // A following worker chases wherever the truck is now; the agent slides its path along cheaply.
    if (m_workerState == WorkerState::FollowTruck) SetDestination(TruckSpot(m_crewIndex));
}

void Worker::Deliver(const Contact& contact) {
    if (m_workerState == WorkerState::FollowTruck) return;
    IVoxObject* building =
        contact.otherObject ? contact.otherObject->GetComponentInParent<IVoxObject>() : nullptr;
    if (!building || !building->BuildingInProcess() || m_workerState != WorkerState::MoveToObj) return;

    Stats& stats = Stats::Instance();
    const int bricks = stats.strength() * (stats.bricksX2() ? 2 : 1);
    // One coin per brick actually laid: the last delivery pays only for what was still missing.
    const int laid = building->AddBrick(bricks);
    const bool completed = laid > 0 && building->IsCompleted();
    Bank::AddCoin(laid);
    DeliveryPopups::Show(Object().Position(), laid);
    if (GameProc* flow = GameProc::Instance()) {
        if (completed)
            flow->onBuildingComplete(building);
        else
            flow->onBuilding(building);
    }
    // Leaving MoveToObj here is what makes one trip deliver exactly once while the contact lasts.
    OnBuldingTrigger();
}

void Worker::SetDestination(const Vec3& target) {
    NavAgent* agent = m_meshAgent.get();
    if (agent && agent->IsActiveAndEnabled()) agent->SetDestination(target);
}

void Worker::SetPose(float speed) {
    if (Animator* animator = m_animator.get()) animator->SetFloat(kSpeedParam, speed);
}

void Worker::ShowBox(bool show) {
    if (SceneObject* box = m_curBox.get()) box->SetActive(show);
}

}  // namespace vb
