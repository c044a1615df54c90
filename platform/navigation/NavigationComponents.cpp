/*
 * Adds the ground, agent and obstacle component types to the shared component registry in one
 * call.
 */
#include "navigation/NavigationComponents.h"

#include "scenefile/ComponentRegistry.h"

namespace vb {

void RegisterNavigationComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<NavGround>();
    registry.Register<NavAgent>();
    registry.Register<NavMeshObstacle>();
}

}  // namespace vb
