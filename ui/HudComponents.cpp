/*
 * Fills the component registry with the HUD and window types and gives each type its table of
 * named handlers, which is how a button in a scene reaches a C++ method. The same pass tells the
 * ledger which function delivers each kind of paid goods. Every type here is registered before its
 * own handlers are added, and the shared Hide handlers come last. A new window with a close button
 * therefore needs its Register line, its Message lines and a place in the closing list.
 */
#include "ui/HudComponents.h"

#include "fx/EffectProc.h"
#include "game/Game.h"
#include "game/GameProc.h"
#include "game/Ledger.h"
#include "scenefile/ComponentRegistry.h"
#include "ui/AccessibilitySettings.h"
#include "ui/AdScreen.h"
#include "ui/BannerCover.h"
#include "ui/BoosterPanel.h"
#include "ui/BtnBricksX2.h"
#include "ui/BtnCarShop.h"
#include "ui/BtnSpeedBooster.h"
#include "ui/BuildClick.h"
#include "ui/BuildEvent.h"
#include "ui/BuildingName.h"
#include "ui/Button.h"
#include "ui/CityMeters.h"
#include "ui/CoinSpawner.h"
#include "ui/CoinsFlyUI.h"
#include "ui/DeliveryPopups.h"
#include "ui/GameUI.h"
#include "ui/Hints.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "ui/UIProc.h"
#include "ui/UpgradeButton.h"
#include "ui/Window.h"
#include "ui/WndBuildEvent.h"
#include "ui/WndBuildUpgrade.h"
#include "ui/WndCarBuy.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"
#include "ui/WndRateUS.h"
#include "ui/wndGameWin.h"
#include "ui/wndMessage.h"

namespace vb {
namespace {

// The window manager, its simple windows and their button handlers.
void RegisterWindowManagerComponents(ComponentRegistry& registry) {
    // The method is a template argument, so renaming it without touching this line fails to
    // compile. The quoted name is plain text that the compiler does not compare with anything, so
    // it has to be kept equal to what the scene sends.
    registry.Message<UIProc, &UIProc::onClickPlayMain>("onClickPlayMain");
    // Each delivery of this message adds one to the stored level before the win window closes and
    // the menu opens, so sending it twice for one win would move the player from level 4 to 6.
    registry.Message<UIProc, &UIProc::onClickNext>("onClickNext");
    registry.Message<UIProc, &UIProc::onClickRestart>("onClickRestart");
    registry.Message<UIProc, &UIProc::onClickContinue>("onClickContinue");
    registry.Message<UIProc, &UIProc::onClickShop>("onClickShop");
    registry.Register<wndMessage>();
    registry.Message<wndMessage, &wndMessage::onClickOK>("onClickOK");
    registry.Register<WndMainMenu>();
    registry.Message<WndMainMenu, &WndMainMenu::onClickSettings>("onClickSettings");
    // The main menu and the HUD both have mute, vibration and rating handlers under the same
    // names. They do not collide, because every component type keeps its own message table.
    registry.Message<WndMainMenu, &WndMainMenu::onClickMute>("onClickMute");
    registry.Message<WndMainMenu, &WndMainMenu::onClickVibro>("onClickVibro");
    registry.Message<WndMainMenu, &WndMainMenu::onClickRateUS>("onClickRateUS");
    registry.Register<WndRateUS>();
    registry.Message<WndRateUS, &WndRateUS::onClickRate>("onClickRate");
    registry.Message<WndRateUS, &WndRateUS::onClickRateUS>("onClickRateUS");
    registry.Message<WndRateUS, &WndRateUS::onClickClose>("onClickClose");
    registry.Message<WndRateUS, &WndRateUS::CloseMe>("CloseMe");
    registry.Register<WndGameOver>();
    registry.Message<WndGameOver, &WndGameOver::onClickContinueCancel>("onClickContinueCancel");
    registry.Message<WndGameOver, &WndGameOver::DisableContinue>("DisableContinue");
    registry.Message<WndGameOver, &WndGameOver::CancelContinueInt>("CancelContinueInt");
    registry.Message<WndGameOver, &WndGameOver::ShowNoThanks>("ShowNoThanks");
}

// "Hide" closes any window: a close button needs no handler of its own.
template <typename... Windows>
void HideOnMessage() {
    (TypeOf<Windows>().messages.insert_or_assign("Hide",
                                                 [](Component& c) { static_cast<Windows&>(c).Hide(); }),
     ...);
}

}  // namespace

void RegisterHudComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<GameUI>();
    registry.Register<UIProc>();
    registry.Register<BuildClick>();
    registry.Register<BuildingName>();
    registry.Register<BuildingTitle>();
    registry.Register<Hints>();
    registry.Register<AccessibilitySettings>();
    registry.Message<AccessibilitySettings, &AccessibilitySettings::onClickTextSize>("onClickTextSize");
    registry.Message<AccessibilitySettings, &AccessibilitySettings::onClickReduceMotion>(
        "onClickReduceMotion");
    registry.Register<DeliveryPopups>();
    registry.Register<CityProgress>();
    registry.Register<EventCountdown>();
    // A tap on the plate runs the same method as the hint's own timer, which is why Dismiss has to
    // cope with a timer that is still pending.
    registry.Message<Hints, &Hints::Dismiss>("Dismiss");
    registry.Register<wndGameWin>();
    registry.Register<Window>();
    registry.Register<BannerCover>();
    registry.Register<AdScreen>();
    registry.Message<AdScreen, &AdScreen::Skip>("Skip");
    registry.Message<BuildClick, &BuildClick::UpdateState>("UpdateState");
    registry.Register<WndCarBuy>();
    registry.Register<BtnCarShop>();
    registry.Message<WndCarBuy, &WndCarBuy::OnClickRewardedSpawnCar>("OnClickRewardedSpawnCar");
    registry.Message<WndCarBuy, &WndCarBuy::OnClickClose>("OnClickClose");
    registry.Message<BtnCarShop, &BtnCarShop::BuyCar>("BuyCar");
    // UIProc is registered above but gets its handlers inside this call; the other types handled
    // there are both registered and wired in it.
    RegisterWindowManagerComponents(registry);

    // The main HUD, its upgrade buttons and boosters, and the handlers its buttons and switches call.
    registry.Register<UpgradeButton>();
    registry.Register<BoosterPanel>();
    registry.Register<BtnBricksX2>();
    registry.Message<GameUI, &GameUI::OnClickNextUb>("OnClickNextUb");
    // The string repeats the method's spelling letter for letter. Changing the string alone would
    // leave a scene that still sends the old name without a handler.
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
    // BtnBricksX2 and BtnSpeedBooster both answer to onClickMe; the type of the component that
    // receives the message decides which method runs.
    registry.Message<BtnBricksX2, &BtnBricksX2::onClickMe>("onClickMe");
    registry.Register<BtnSpeedBooster>();
    registry.Message<BtnSpeedBooster, &BtnSpeedBooster::onClickMe>("onClickMe");
    registry.Register<WndBuildUpgrade>();
    // The goods that money in flight may still be owed for, delivered by the ledger when they are due.
    Ledger::SetDelivery(WndBuildUpgrade::kOwedKind, &WndBuildUpgrade::DeliverUpgrade);
    // Deliveries are set here with the types and not when a window opens, so goods that are still
    // owed can be handed over even if the player never opens that window again. Each kind constant
    // is paired with the delivery function of the same class; mixing up two pairs would hand out
    // the wrong goods.
    Ledger::SetDelivery(WndBuildEvent::kOwedKind, &WndBuildEvent::DeliverEvent);
    Ledger::SetDelivery(WndCarBuy::kOwedKind, &WndCarBuy::DeliverCar);
    registry.Message<WndBuildUpgrade, &WndBuildUpgrade::UpgradeBuilding>("UpgradeBuilding");
    registry.Message<WndBuildUpgrade, &WndBuildUpgrade::OnClickRewardedUpgrade>("OnClickRewardedUpgrade");
    // This window gets its Hide handler by the ordinary route, so it is left out of the list at
    // the end of the function.
    registry.Message<WndBuildUpgrade, &WndBuildUpgrade::Hide>("Hide");
    registry.Register<BuildEvent>();
    registry.Register<WndBuildEvent>();
    registry.Register<CoinSpawner>();
    registry.Message<BuildEvent, &BuildEvent::ActivateBuildEvent>("ActivateBuildEvent");
    registry.Message<WndBuildEvent, &WndBuildEvent::OnClickStartEvent>("OnClickStartEvent");
    registry.Message<WndBuildEvent, &WndBuildEvent::OnClickRewardedUpgrade>("OnClickRewardedUpgrade");
    registry.Register<CoinsFlyUI>();
    registry.Message<wndGameWin, &wndGameWin::onClickGet>("onClickGet");
    registry.Message<wndGameWin, &wndGameWin::onClickGetX2>("onClickGetX2");
    registry.Message<wndGameWin, &wndGameWin::onClickInstagram>("onClickInstagram");
    // The list expands to one table entry per type, each casting the component to exactly that
    // type, so the Hide that runs is the one visible in the listed class. An entry already stored
    // under "Hide" is replaced, which means a special handler registered earlier for one of these
    // types would be lost.
    HideOnMessage<Window, wndGameWin, WndCarBuy, WndBuildEvent, wndMessage, WndMainMenu, WndRateUS,
                  WndGameOver, BoosterPanel>();
}

}  // namespace vb
