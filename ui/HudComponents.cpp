#include "ui/HudComponents.h"

#include "game/Game.h"
#include "scenefile/ComponentRegistry.h"
#include "ui/BtnCarShop.h"
#include "ui/BuildClick.h"
#include "ui/GameUI.h"
#include "ui/Text.h"
#include "ui/UIProc.h"
#include "ui/Window.h"
#include "ui/WndCarBuy.h"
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
    registry.Register<WndCarBuy>();
    registry.Register<BtnCarShop>();
    registry.Message<WndCarBuy, &WndCarBuy::OnClickRewardedSpawnCar>("OnClickRewardedSpawnCar");
    registry.Message<WndCarBuy, &WndCarBuy::OnClickClose>("OnClickClose");
    registry.Message<BtnCarShop, &BtnCarShop::BuyCar>("BuyCar");
}

}  // namespace vb
