#pragma once
// The operations that change the state of the whole crew at once, and what happens when a worker touches
// the truck. Class-wide; its one piece of state belongs to the running game.
#include <vector>

#include "crew/Worker.h"
#include "scene/Ref.h"
#include "scene/World.h"

namespace vb {

struct Contact;

class WorkerStateMachine {
public:
    WorkerStateMachine() = delete;
    using Workers = std::vector<Ref<Worker>>;

    // Every worker stops, drops its box and stands (state `stop`).
    static void StopMove(const Workers& workers);
    // Every worker follows the truck from now on.
    static void StartFollow(const Workers& workers);
    // Sets every worker's state and nothing else.
    static void SetState(const Workers& workers, WorkerState state);

    // The truck calls this for every physics step in which a body tagged "Worker" touches it.
    static void TruckCollision(const Contact& contact, bool isTruckMoving);

    // The state last applied to the whole crew.
    static WorkerState LastState();
};

// The class-wide state of the crew's state machine, one per running game.
struct WorkerStateMachineState : WorldService {
    WorkerState m_lastState = WorkerState::none;
};

}  // namespace vb
