#include "crew/WorkerStateMachine.h"

#include "crew/WorkersHeap.h"
#include "log/Log.h"
#include "scene/Contact.h"
#include "scene/SceneObject.h"

namespace vb {
namespace {

WorkerStateMachineState& State() {
    return World::Current().Service<WorkerStateMachineState>();
}

}  // namespace

void WorkerStateMachine::StopMove(const Workers& workers) {
    for (const Ref<Worker>& ref : workers)
        if (Worker* w = ref.get()) {
            w->m_workerState = WorkerState::none;
            w->OnStopMove();
        }
    State().m_lastState = WorkerState::none;
}

void WorkerStateMachine::StartFollow(const Workers& workers) {
    for (const Ref<Worker>& ref : workers)
        if (Worker* w = ref.get()) {
            w->m_workerState = WorkerState::FollowTruck;
            w->StartFollow();
        }
    State().m_lastState = WorkerState::FollowTruck;
}

void WorkerStateMachine::SetState(const Workers& workers, WorkerState state) {
    for (const Ref<Worker>& ref : workers)
        if (Worker* w = ref.get()) w->m_workerState = state;
    State().m_lastState = state;
}

WorkerState WorkerStateMachine::LastState() {
    return State().m_lastState;
}

void WorkerStateMachine::TruckCollision(const Contact& contact, bool isTruckMoving) {
    Worker* worker = contact.otherObject ? contact.otherObject->GetComponentInParent<Worker>() : nullptr;
    if (!worker) {
        LogError("crew", "No Worker Conponent: {}", contact.otherObject ? contact.otherObject->Path() : "?");
        return;
    }
    // A following worker keeps following while the truck drives.
    if (isTruckMoving && worker->m_workerState == WorkerState::FollowTruck) return;
    // A parked worker that bumps into the truck stands still there.
    if (worker->m_workerState == WorkerState::none) worker->OnStopMove();
    const bool follow = !isTruckMoving && worker->m_workerState == WorkerState::FollowTruck;
    // Boxes go out in turn: one waiting further back in the line that brushes the truck waits on.
    if (!worker->FrontOfLine()) return;
    if (follow || worker->m_workerState == WorkerState::MoveBack) {
        worker->SetSpeed(WorkersHeap::WorkerSpeed(), follow);
        worker->OnSpawnTrigger();
    }
}

}  // namespace vb
