#include "game/GameFlowComponents.h"

#include "camera/CameraController.h"
#include "game/Game.h"
#include "game/GameProc.h"
#include "scenefile/ComponentRegistry.h"
#include "traffic/RoadProc.h"
#include "ui/GameUI.h"
#include "ui/UIProc.h"
#include "voxel/IVoxObject.h"

namespace vb {

void RegisterGameFlowComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<Game>();
    registry.Register<GameProc>();
}

}  // namespace vb
