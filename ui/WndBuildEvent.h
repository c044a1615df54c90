#pragma once
// The window that sells a finished building's event: for its price in coins or diamonds, or for a
// rewarded video. It is opened from the building's click target with the building's object as sender and
// shows the event's price and profit; the event starts half a second after the window closes.
#include <cstdint>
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
struct Owed;

class WndBuildEvent : public InGameWindow {
public:
    static constexpr const char* kTypeName = "WndBuildEvent";
    static constexpr const char* kStartCall = "StartEvent";
    static constexpr float kStartDelay = 0.5f;  // s between closing the window and the event's start
    // The ledger's name for an event paid for (or watched for) that has not started yet.
    static constexpr const char* kOwedKind = "build_event";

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
    // Starts the event recorded as `owedId`; run by name after the window closed.
    static void StartEvent(uint64_t owedId);
    // Any upgradable part of the building has a next variant.
    bool IsHasUpgrade() const;
    // The ledger's delivery: the event at `owed.to` starts. False when there is no event there or it
    // runs already (the price is then given back).
    static bool DeliverEvent(const Owed& owed);

protected:
    void onShowWnd() override;
    void onHideWnd() override;

private:
    bool CanPay() const;
    // The event is bought, or was bought a moment ago and starts in a moment.
    bool IsSold() const;
    void StartEventLater(uint64_t owedId);
    // There is an event, it is not sold yet and the purse holds its price.
    bool CanBuy() const;
};

}  // namespace vb
