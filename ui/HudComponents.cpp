#include "ui/HudComponents.h"

#include "game/Game.h"
#include "scenefile/ComponentRegistry.h"
#include "ui/BuildClick.h"
#include "ui/CoinsFlyUI.h"
#include "ui/GameUI.h"
#include "ui/Text.h"
#include "ui/UIProc.h"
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
    registry.Register<CoinsFlyUI>();
    registry.Message<wndGameWin, &wndGameWin::onClickGet>("onClickGet");
    registry.Message<wndGameWin, &wndGameWin::onClickGetX2>("onClickGetX2");
    registry.Message<wndGameWin, &wndGameWin::onClickInstagram>("onClickInstagram");
}

}  // namespace vb
