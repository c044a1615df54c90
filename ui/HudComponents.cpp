#include "ui/HudComponents.h"

#include "game/Game.h"
#include "scenefile/ComponentRegistry.h"
#include "ui/BuildClick.h"
#include "ui/BuildEvent.h"
#include "ui/CoinSpawner.h"
#include "ui/GameUI.h"
#include "ui/Text.h"
#include "ui/UIProc.h"
#include "ui/Window.h"
#include "ui/WndBuildEvent.h"
#include "ui/wndGameWin.h"

namespace vb {

void RegisterHudComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<GameUI>();
    registry.Register<UIProc>();
    registry.Register<BuildClick>();
    registry.Register<wndGameWin>();
    registry.Register<Window>();
    registry.Message<BuildClick, &BuildClick::UpdateState>("UpdateState");
    registry.Register<BuildEvent>();
    registry.Register<WndBuildEvent>();
    registry.Register<CoinSpawner>();
    registry.Message<BuildEvent, &BuildEvent::ActivateBuildEvent>("ActivateBuildEvent");
    registry.Message<WndBuildEvent, &WndBuildEvent::OnClickStartEvent>("OnClickStartEvent");
    registry.Message<WndBuildEvent, &WndBuildEvent::OnClickRewardedUpgrade>("OnClickRewardedUpgrade");
    registry.Message<WndBuildEvent, &WndBuildEvent::StartEvent>("StartEvent");
}

}  // namespace vb
