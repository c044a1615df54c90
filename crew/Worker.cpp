#include "crew/Worker.h"

#include <algorithm>

#include "crew/SitePlaces.h"
#include "crew/Truck.h"
#include "crew/TruckQueue.h"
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

// The building the crew works on, where the line at the truck faces; the truck itself without one.
Vec3 SitePosition() {
    WorkersHeap* crew = WorkersHeap::Instance();
    const IVoxObject* site = crew ? crew->m_curVoxObj.get() : nullptr;
    return site ? site->Object().Position() : TruckPosition();
}

int CrewSize() {
    const WorkersHeap* crew = WorkersHeap::Instance();
    return crew ? static_cast<int>(crew->m_workers.size()) : 1;
}

}  // namespace

void Worker::OnCreated() {
    if (!m_meshAgent) m_meshAgent = Object().GetComponent<NavAgent>();
    if (!m_meshAgent) LogError("crew", "Worker '{}' has no NavAgent: it cannot walk", Object().Path());
    // A crew of ten would otherwise walk in one file and bunch up at both ends of the trip.
    if (NavAgent* agent = m_meshAgent.get()) {
        agent->SetSeparation(kSeparation);
        m_baseAcceleration = agent->acceleration();
    }
}

void Worker::MoveTo(IVoxObject* vo) {
    if (!vo) {
        StopBuilding();
        return;
    }
    LeaveLine();
    SetPose(1);
    m_curTarget = vo;
    if (NavAgent* agent = m_meshAgent.get()) agent->SetStopped(false);
    SetDestination(SitePlace(vo->GetFootprint(), TruckPosition(), m_crewIndex, CrewSize()));
    ShowBox(true);
    m_workerState = WorkerState::MoveToObj;
}

void Worker::MoveBack() {
    m_inLine = false;  // (re)joins the line and heads for its place in it at once
    WaitInLine();
    SetPose(1);
    if (NavAgent* agent = m_meshAgent.get()) agent->SetStopped(false);
    ThrowBox();
    m_workerState = WorkerState::MoveBack;
}

void Worker::StopBuilding() {
    LeaveLine();
    // Round the middle of the truck's body and out of it, not inside it.
    const Truck* t = CrewTruck();
    const Vec3 truck = t ? t->BodyCentre() : TruckPosition();
    Vec3 spot = truck + GetWorld().Rand().InsideUnitSphere() * kParkRadius;
    spot.y = truck.y;
    if (t) spot = t->OutsideBody(spot, kParkMargin);
    SetDestination(spot);
    m_workerState = WorkerState::none;
}

void Worker::OnStopMove() {
    LeaveLine();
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
    const float walk = following ? kFollowSpeed : speed;
    agent->SetSpeed(walk);
    // A fast worker turning back at the building would otherwise coast deep into it before it stops.
    agent->SetAcceleration(std::max(m_baseAcceleration, walk * walk / (2 * kStopWithin)));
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
    if (m_workerState == WorkerState::MoveBack) {
        WaitInLine();
    } else if (m_workerState == WorkerState::FollowTruck) {
        // A following worker chases wherever the truck is now (the agent slides its path along cheaply);
        // once the truck stands, it joins the line there.
        const Truck* truck = CrewTruck();
        if (truck && truck->IsHaveRoute()) {
            LeaveLine();
            SetDestination(truck->FollowSpot(m_crewIndex));
        } else {
            WaitInLine();
        }
    }
}

void Worker::WaitInLine() {
    WorkersHeap* crew = WorkersHeap::Instance();
    const Truck* truck = CrewTruck();
    if (!crew || !truck) {
        SetDestination(TruckPosition());
        return;
    }
    const TruckQueue::Place place = crew->Line().PlaceOf(*this);
    if (!m_inLine || place != m_linePlace) {
        m_inLine = true;
        m_linePlace = place;
        m_nearFront = 0;
        SetDestination(truck->QueueSpot(place.file, place.slot, SitePosition()));
        return;
    }
    // The front of a file touches the truck and is sent out from there. One that cannot get there (its
    // place not walkable, or the way round a corner of the truck blocked by the file itself) would hold
    // up the file for good: after a moment close by, it takes its box all the same.
    const Vec3 front = truck->QueueSpot(place.file, place.slot, SitePosition());
    if (place.slot != 0 || glm::distance(Object().Position(), front) > kFrontReach) {
        m_nearFront = 0;
        return;
    }
    m_nearFront += GetWorld().Time().deltaTime();
    if (m_nearFront < kFrontPatience) return;
    SetSpeed(WorkersHeap::WorkerSpeed(), m_workerState == WorkerState::FollowTruck);
    OnSpawnTrigger();
}

void Worker::LeaveLine() {
    m_inLine = false;
    if (WorkersHeap* crew = WorkersHeap::Instance()) crew->Line().Leave(*this);
}

void Worker::Deliver(const Contact& contact) {
    // Only a worker walking to its building delivers; every other contact (its stays included) ends here,
    // before the building is looked for.
    if (m_workerState != WorkerState::MoveToObj) return;
    IVoxObject* building =
        contact.otherObject ? contact.otherObject->GetComponentInParent<IVoxObject>() : nullptr;
    // A member of the hub this trip is for is built through the hub, which keeps the list of the members
    // still to do: a member finished behind its back would stay on that list, and the hub never be done.
    IVoxObject* trip = m_curTarget.get();
    if (building && trip && building != trip && contact.otherObject->IsChildOf(&trip->Object()))
        building = trip;
    if (!building || !building->BuildingInProcess()) return;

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
