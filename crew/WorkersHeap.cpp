/*
 * Runs the crew through one building after another. StartBuilding stores the target, sets the
 * truck's spawn point, fills the crew if it is empty and starts the stop-then-follow coroutine;
 * OnTruckIsStopped later turns the whole crew back to the truck. From then on ChangeWorkerTarget
 * sends a worker out and OnBuildingTrigger sends it back. Two fields steer these paths:
 * m_curVoxObj says where to go, and m_stopBuilding turns the next trip into parking.
 */
#include "crew/WorkersHeap.h"

#include <algorithm>

#include "crew/Truck.h"
#include "crew/Worker.h"
#include "crew/WorkerStateMachine.h"
#include "game/Game.h"
#include "game/GameProc.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "navigation/NavigationWorld.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "scenefile/SceneFile.h"
#include "voxel/IVoxObject.h"

namespace vb {

// The world holds the crew that Instance() returns. A crew constructed while no world is current
// is not registered.
WorkersHeap::WorkersHeap() {
    if (World* world = World::CurrentOrNull()) world->SetInstance<WorkersHeap>(this);
}

WorkersHeap::~WorkersHeap() {
    if (World* world = World::CurrentOrNull()) world->ClearInstance<WorkersHeap>(this);
}

WorkersHeap* WorkersHeap::Instance() {
    World* world = World::CurrentOrNull();
    return world ? world->GetInstance<WorkersHeap>() : nullptr;
}

float WorkersHeap::WorkerSpeed() {
    return CalculateSpeed(Stats::Instance().speed());
}

void WorkersHeap::OnCreated() {
    if (!m_truck) LogError("crew", "WorkersHeap '{}' has no truck (m_truck)", Object().Path());
    if (!m_workerPref)
        LogError("crew", "WorkersHeap '{}' has no worker template (m_workerPref)", Object().Path());
}

// Without a truck the crew's own position stands in, so spawning still has a point to start from.
Vec3 WorkersHeap::TruckPos() const {
    const Truck* truck = m_truck.get();
    return truck ? truck->Object().Position() : Object().Position();
}

// The order matters: SpawnWorkers reads both m_curVoxObj and m_stopBuilding, so they are set
// first. A null or completed building counts as nothing to build, and onBuildingStart is then not
// reported. Later calls reuse the existing crew.
void WorkersHeap::StartBuilding(IVoxObject* voxObject) {
    m_curVoxObj = voxObject;
    ChangeSpawnPoint(voxObject);
    m_stopBuilding = !voxObject || voxObject->IsCompleted();
    if (m_workers.empty()) SpawnWorkers(Stats::Instance().workers());
    StartCoroutine(OnTruckStartMove(kTruckStartDelay));
    if (m_stopBuilding) {
        Invoke("StopBuilding", kParkDelay, [this] { StopBuilding(); });
    } else if (GameProc* flow = GameProc::Instance()) {
        flow->onBuildingStart();
    }
}

Task WorkersHeap::OnTruckStartMove(float delay) {
    WorkerStateMachine::StopMove(m_workers);
    for (const Ref<Worker>& w : m_workers)
        if (w) w->SetSpeed(kGatherSpeed, true);
    // The crew stands for this pause; the follow state is applied only after it.
    co_await WaitSeconds{delay};
    WorkerStateMachine::StartFollow(m_workers);
}

void WorkersHeap::OnTruckIsStopped() {
    // SetState changes only the state values and the recorded crew state; the walk itself starts
    // in MoveToSpawnPoint.
    WorkerStateMachine::SetState(m_workers, WorkerState::MoveBack);
    MoveToSpawnPoint();
}

void WorkersHeap::ChangeWorkerTarget(Worker* worker) {
    if (!worker) return;
    if (m_stopBuilding)
        worker->StopBuilding();
    else
        worker->MoveTo(m_curVoxObj.get());
}

void WorkersHeap::OnBuildingTrigger(Worker* worker) {
    if (worker) worker->MoveBack();
}

void WorkersHeap::StopBuilding() {
    for (const Ref<Worker>& w : m_workers)
        if (w) w->StopBuilding();
    // The flag stays set until the next StartBuilding, so a worker that asks for a target in the
    // meantime is parked as well.
    m_stopBuilding = true;
}

void WorkersHeap::MoveToSpawnPoint() {
    for (const Ref<Worker>& w : m_workers)
        if (w) w->MoveBack();
}

// A building with a spawn point hands it to the truck and saves the truck at once; without one the
// truck is loaded from its saved data.
void WorkersHeap::ChangeSpawnPoint(IVoxObject* vo) {
    SceneObject* sp = vo ? vo->GetSpawnPoint() : nullptr;
    if (sp) {
        if (Truck* truck = m_truck.get()) truck->ChangeSpawnPoint(sp);
        SaveTruck();
    } else {
        LoadTruck();
    }
}

std::vector<Ref<Worker>>& WorkersHeap::SpawnWorkers(int amount) {
    const Vec3 truckPos = TruckPos();
    NavPath path;
    // One path serves every worker of this call, so it is calculated before the loop.
    if (IVoxObject* building = m_curVoxObj.get())
        path = NavigationWorld::Of(GetWorld())
                   .CalculatePath(truckPos, building->GetPointOutsideCollider(truckPos));
    Random& rand = GetWorld().Rand();
    for (int i = 0; i < amount; ++i) {
        Worker* worker = SpawnWorker();
        if (!worker) break;
        if (m_stopBuilding) {
            // x and y come from separate draws, so the offset covers a square, up to 3 units along
            // each axis, not a disc.
            const float a = rand.InsideUnitCircle().x;
            const float b = rand.InsideUnitCircle().y;
            worker->SetStartPos(worker->Object().Position() + Vec3(a, 0, b) * kParkScatter);
            worker->StopBuilding();
        } else if (path.found && path.corners.size() >= 2) {
            SetWorkerPos(*worker, path);
        } else {
            // No way there (or a path of one corner): the worker starts right at the truck.
            worker->SetStartPos(truckPos);
            worker->MoveTo(m_curVoxObj.get());
        }
    }
    return m_workers;
}

// Returns null if the template yields no Worker, and destroys the useless object first. Otherwise
// the worker is placed and added to the crew but has no target yet; the caller must call MoveTo,
// StopBuilding or ChangeWorkerTarget.
Worker* WorkersHeap::SpawnWorker() {
    SceneObject* object = Instantiate(m_workerPref, &Object());
    Worker* worker = object ? object->GetComponent<Worker>() : nullptr;
    if (!worker) {
        if (object) {
            LogError("crew", "worker template '{}' has no Worker component", m_workerPref.name);
            GetWorld().Destroy(object);
        }
        return nullptr;
    }
    const Vec3 truckPos = TruckPos();
    const IVoxObject* building = m_curVoxObj.get();
    const Vec3 target = building ? building->Object().Position() : truckPos;
    const Vec3 toBuilding = target - truckPos;
    const float length = glm::length(toBuilding);
    // With the truck at x = 0 and the building at x = 10, the worker starts at x = 1.5. Zero
    // length, as when there is no building, would divide by zero, so the truck's position is used.
    const Vec3 pos = length > 0 ? truckPos + toBuilding / length * kSpawnStep : truckPos;
    worker->SetStartPos(pos);
    object->SetRotation(LookRotation(target - pos));
    worker->SetSpeed(WorkerSpeed(), false);
    // Taken before the worker is appended, so the first one gets 0 and the index matches its place
    // in m_workers.
    worker->m_crewIndex = static_cast<int>(m_workers.size());
    m_workers.emplace_back(worker);
    return worker;
}

void WorkersHeap::SetWorkerPos(Worker& worker, const NavPath& path) {
    worker.SetStartPos(GetPosBetweenPoints(path));
    worker.MoveTo(m_curVoxObj.get());
}

// Needs at least one corner. The segment is picked by index, not by length, and i + 1 must exist:
// three corners give segments 0 and 1.
Vec3 WorkersHeap::GetPosBetweenPoints(const NavPath& path) {
    Random& rand = GetWorld().Rand();
    const std::vector<Vec3>& c = path.corners;
    const int n = static_cast<int>(c.size());
    const int i = n < 2 ? 0 : rand.Range(0, n - 1);
    const float t = rand.Value();
    const float a = rand.InsideUnitCircle().x;
    const float b = rand.InsideUnitCircle().y;
    const Vec3 from = c[static_cast<size_t>(i)];
    const Vec3 to = n < 2 ? from : c[static_cast<size_t>(i) + 1];
    return from + (to - from) * t + Vec3(a, 0, b) * kSpawnScatter;
}

void WorkersHeap::ResetSpeed(float speed) {
    Game* game = Game::Instance();
    const bool truckMoving = game && game->IsCarMoving();
    for (const Ref<Worker>& w : m_workers)
        if (w) w->SetSpeed(speed, truckMoving);
}

void WorkersHeap::UpgradeSpeed(int speedlvl) {
    ResetSpeed(CalculateSpeed(speedlvl));
}

void WorkersHeap::UpgradeWorkers(int workerslvl) {
    // One worker per upgrade, never more than the level counts: the crew does not outgrow its level.
    if (static_cast<int>(m_workers.size()) >= workerslvl) return;
    // SpawnWorker only places the newcomer; this gives it the building or parks it, like the rest
    // of the crew.
    if (Worker* worker = SpawnWorker()) ChangeWorkerTarget(worker);
}

void WorkersHeap::UpgradeStrength(int /*strengthlvl*/) {
    // Workers read Stats.strength at every delivery.
}

void WorkersHeap::IncreaseSpeed(float f) {
    // Speed doubles only when no booster time is left; further calls just add time. At level 2
    // that is 5 to 10 units per second, and 2.5 seconds plus 1 is capped at 3.
    if (m_incSpeed == 0) ResetSpeed(2 * WorkerSpeed());
    m_incSpeed = std::clamp(m_incSpeed + f, 0.0f, kMaxBooster);
}

void WorkersHeap::Update() {
    if (m_incSpeed <= 0) return;
    m_incSpeed -= GetWorld().Time().deltaTime();
    if (m_incSpeed > 0) return;
    // Must be exactly 0: IncreaseSpeed compares with 0, and a negative remainder would leave the
    // next booster without its doubled speed.
    m_incSpeed = 0;
    ResetSpeed(WorkerSpeed());
    if (Game* game = Game::Instance()) game->onBoosterOver();
}

void WorkersHeap::SaveTruck() {
    if (Truck* truck = m_truck.get()) truck->Save();
}

void WorkersHeap::LoadTruck() {
    if (Truck* truck = m_truck.get()) truck->Load();
}

}  // namespace vb
