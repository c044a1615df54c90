/*
 * Adds TimerCall and CommandController to the shared ComponentRegistry, in that order, with one
 * Register call per type.
 */
#include "game/GameComponents.h"

#include "game/CommandController.h"
#include "game/TimerCall.h"
#include "scenefile/ComponentRegistry.h"

namespace vb {

void RegisterGameComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<TimerCall>();
    registry.Register<CommandController>();
}

}  // namespace vb
