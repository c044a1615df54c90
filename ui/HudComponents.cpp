#include "ui/HudComponents.h"

#include "fx/EffectProc.h"
#include "game/Game.h"
#include "game/GameProc.h"
#include "scenefile/ComponentRegistry.h"
#include "ui/BoosterPanel.h"
#include "ui/BtnBricksX2.h"
#include "ui/BuildClick.h"
#include "ui/Button.h"
#include "ui/GameUI.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "ui/UIProc.h"
#include "ui/UpgradeButton.h"
#include "ui/Window.h"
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

    // The main HUD, its upgrade buttons and boosters, and the handlers its buttons and switches call.
    registry.Register<UpgradeButton>();
    registry.Register<BoosterPanel>();
    registry.Register<BtnBricksX2>();
    registry.Message<GameUI, &GameUI::OnClickNextUb>("OnClickNextUb");
    registry.Message<GameUI, &GameUI::OnClickToCurBuildind>("OnClickToCurBuildind");
    registry.Message<GameUI, &GameUI::onClickRoad>("onClickRoad");
    registry.Message<GameUI, &GameUI::onClickSettings>("onClickSettings");
    registry.Message<GameUI, &GameUI::onClickMute>("onClickMute");
    registry.Message<GameUI, &GameUI::onClickVibro>("onClickVibro");
    registry.Message<GameUI, &GameUI::onClickRateUS>("onClickRateUS");
    registry.Message<GameUI, &GameUI::onClickSpeed>("onClickSpeed");
    registry.Message<GameUI, &GameUI::onClickWorkers>("onClickWorkers");
    registry.Message<GameUI, &GameUI::onClickStrength>("onClickStrength");
    registry.Message<GameUI, &GameUI::EnableBooster>("EnableBooster");
    registry.Message<BtnBricksX2, &BtnBricksX2::onClickMe>("onClickMe");
}

}  // namespace vb
