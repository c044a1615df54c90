/*
 * Registers the ground with its world's navigation while enabled; disabling tolerates a navigation
 * that is already gone.
 */
#include "navigation/NavGround.h"

#include "navigation/NavigationWorld.h"
#include "scene/World.h"

namespace vb {

void NavGround::OnEnabled() {
    NavigationWorld::Of(GetWorld()).AddGround(this);
}

void NavGround::OnDisabled() {
    if (auto* nav = NavigationWorld::Find(GetWorld())) nav->RemoveGround(this);
}

}  // namespace vb
