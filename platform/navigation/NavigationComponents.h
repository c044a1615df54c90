#pragma once
// The navigation components scene files can name: NavGround, NavAgent, NavMeshObstacle.
#include "navigation/NavAgent.h"
#include "navigation/NavGround.h"
#include "navigation/NavMeshObstacle.h"
#include "navigation/NavigationWorld.h"

namespace vb {

void RegisterNavigationComponents();

}  // namespace vb
