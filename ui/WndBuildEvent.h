#pragma once
// The window that sells a finished building's event: for its price in coins or diamonds, or for a
// rewarded video. It is opened from the building's click target with the building's object as sender and
// shows the event's price and profit; the event starts half a second after the window closes.
#include <vector>

#include "game/Bank.h"
#include "render/Animator.h"
#include "scene/Ref.h"
#include "ui/BuildClick.h"
#include "ui/BuildEvent.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/Window.h"
#include "voxel/UpgradableBuilding.h"

namespace vb {

class SceneObject;

class WndBuildEvent : public InGameWindow {
public:
    static constexpr const char* kTypeName = "WndBuildEvent";
    static constexpr const char* kStartCall = "StartEvent";
    static constexpr float kStartDelay = 0.5f;  // s between closing the window and the event's start

    Ref<Button> m_btnUpgrade;  // start for the price
    Ref<Text> m_txtPrice;
    Ref<SceneObject> m_imgBtnCoin;
    Ref<SceneObject> m_imgBtnDiamonds;
    Ref<Text> m_txtProfit;  // "+" and the amount
    Ref<SceneObject> m_imgProfitCoin;
    Ref<SceneObject> m_imgProfitDiamonds;
    Ref<Animator> m_animatorFreeUpgrade;
    Ref<Button> m_btnFreeUpgrade;  // start for a rewarded video

    // Filled each time the window opens.
    std::vector<Ref<UpgradableBuilding>> m_ub;
    Currency m_priceCurrency = Currency::coins;
    int m_price = 100;
    Currency m_profitCurrency = Currency::coins;
    int m_profit = 100;
    Ref<BuildClick> m_bc;
    Ref<BuildEvent> m_buildEvent;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_btnUpgrade", m_btnUpgrade);
        v.Field("m_txtPrice", m_txtPrice);
        v.Field("m_imgBtnCoin", m_imgBtnCoin);
        v.Field("m_imgBtnDiamonds", m_imgBtnDiamonds);
        v.Field("m_txtProfit", m_txtProfit);
        v.Field("m_imgProfitCoin", m_imgProfitCoin);
        v.Field("m_imgProfitDiamonds", m_imgProfitDiamonds);
        v.Field("m_animatorFreeUpgrade", m_animatorFreeUpgrade);
        v.Field("m_btnFreeUpgrade", m_btnFreeUpgrade);
    }

    // The first build event on the click target's object or below it; null without a click target.
    BuildEvent* GetBuildEvent() const;
    void CheckButtons();
    // The price button's handler (by-name message "OnClickStartEvent").
    void OnClickStartEvent();
    // The free button's handler (by-name message "OnClickRewardedUpgrade").
    void OnClickRewardedUpgrade();
    // Starts the event; run by name after the window closed.
    void StartEvent();
    // Any upgradable part of the building has a next variant.
    bool IsHasUpgrade() const;

protected:
    void onShowWnd() override;
    void onHideWnd() override;

private:
    bool CanPay() const;
    // There is an event, it is not running and the purse holds its price.
    bool CanBuy() const;
    void StartEventLater();
};

}  // namespace vb
