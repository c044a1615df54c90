/*
 * Puts the three crew component types into the shared ComponentRegistry; a further crew type needs
 * its own Register line.
 */
#include "crew/CrewComponents.h"

#include "crew/Truck.h"
#include "crew/Worker.h"
#include "crew/WorkersHeap.h"
#include "navigation/NavAgent.h"
#include "render/Animator.h"
#include "scenefile/ComponentRegistry.h"
#include "voxel/IVoxObject.h"

namespace vb {

void RegisterCrewComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<WorkersHeap>();
    registry.Register<Worker>();
    registry.Register<Truck>();
}

}  // namespace vb
