/*
 * Adds the physics component types to the shared registry, which must happen before a scene naming
 * them is loaded.
 */
#include "physics/PhysicsComponents.h"

#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"
#include "scenefile/ComponentRegistry.h"

namespace vb {

void RegisterPhysicsComponents() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register<BoxCollider>();
    registry.Register<SphereCollider>();
    registry.Register<Rigidbody>();
}

}  // namespace vb
