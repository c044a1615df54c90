#include "voxel/DisableColliderNavmesh.h"

#include "navigation/NavMeshObstacle.h"
#include "physics/BoxCollider.h"
#include "scene/SceneObject.h"
#include "scene/World.h"

namespace vb {

void DisableColliderNavmesh::Remove() {
    World& world = GetWorld();
    if (auto* obstacle = Object().GetComponent<NavMeshObstacle>()) {
        // Off at once, so the hole closes on the next navigation update; the component goes at frame end.
        obstacle->SetEnabled(false);
        world.Destroy(obstacle);
    }
    if (auto* collider = Object().GetComponent<BoxCollider>()) {
        collider->SetEnabled(false);
        world.Destroy(collider);
    }
}

}  // namespace vb
