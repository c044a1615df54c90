/*
 * Gathers the component registration of the whole game behind one call, which runs each
 * subsystem's own register function and then adds Game and GameProc to the shared registry. A
 * program that loads a city scene makes that call first, because the scene's components are looked
 * up by the names registered here.
 */
#include "game/GameFlowComponents.h"

#include "camera/CameraComponents.h"
#include "camera/CameraController.h"
#include "crew/CrewComponents.h"
#include "crew/WalkersHeap.h"
#include "fx/EffectProc.h"
#include "game/Game.h"
#include "game/GameComponents.h"
#include "game/GameProc.h"
#include "navigation/NavigationComponents.h"
#include "physics/PhysicsComponents.h"
#include "render/RegisterRenderComponents.h"
#include "scenefile/ComponentRegistry.h"
#include "services/Analytics.h"
#include "services/OutToRegister.h"
#include "services/SoundsMan.h"
#include "traffic/RoadProc.h"
#include "traffic/TrafficComponents.h"
#include "ui/GameUI.h"
#include "ui/HudComponents.h"
#include "ui/RegisterUiComponents.h"
#include "ui/UIProc.h"
#include "voxel/BuildingComponents.h"
#include "voxel/IVoxObject.h"

namespace vb {

void RegisterGameFlowComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<Game>();
    registry.Register<GameProc>();
}

// RegisterGameComponents covers just the timer and command types; the scene driver and the flow
// controller come from RegisterGameFlowComponents, so both calls are needed.
void RegisterAllGameComponents() {
    RegisterPhysicsComponents();
    RegisterNavigationComponents();
    RegisterRenderComponents();
    RegisterUiComponents();
    RegisterFxComponents();
    RegisterGameComponents();
    RegisterServicesComponents();
    RegisterSoundComponents();
    RegisterConsoleComponents();
    RegisterBuildingComponents();
    RegisterTrafficComponents();
    RegisterCameraComponents();
    RegisterHudComponents();
    RegisterCrewComponents();
    RegisterPedestrianComponents();
    RegisterGameFlowComponents();
}

}  // namespace vb
