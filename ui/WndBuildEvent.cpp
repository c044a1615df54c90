#include "ui/WndBuildEvent.h"

#include <string>

#include "game/Game.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "render/Animator.h"
#include "scene/SceneObject.h"
#include "services/ADs.h"
#include "services/Analytics.h"
#include "services/FunnelAnalytics.h"
#include "ui/BuildClick.h"
#include "ui/BuildEvent.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "voxel/UpgradableBuilding.h"

namespace vb {
namespace {

// Shows or hides an optional piece of the window (a price or profit icon); a piece the scene left out is
// skipped.
void SetShown(const Ref<SceneObject>& obj, bool shown) {
    if (SceneObject* o = obj.get()) o->SetActive(shown);
}

}  // namespace

BuildEvent* WndBuildEvent::GetBuildEvent() const {
    const BuildClick* bc = m_bc.get();
    return bc ? bc->Object().GetComponentInChildren<BuildEvent>() : nullptr;
}

void WndBuildEvent::onShowWnd() {
    SceneObject* sender = m_sender.get();
    m_bc = sender ? sender->GetComponent<BuildClick>() : nullptr;
    m_buildEvent = GetBuildEvent();
    m_ub.clear();
    if (BuildClick* bc = m_bc.get()) {
        // An event already running is not sold twice: the window closes at once. The camera block below
        // still follows and lasts until the next drag or window hide.
        if (m_buildEvent && m_buildEvent->IsEventStarded()) Hide();
        for (UpgradableBuilding* ub : bc->GetUB()) m_ub.emplace_back(ub);
        if (const BuildEvent* event = m_buildEvent.get())
            event->GetPriceEventParam(m_priceCurrency, m_price, m_profitCurrency, m_profit);
    }
    if (Game* game = Game::Instance()) game->SetCamBlockMoving(true);
    if (Animator* anim = m_animatorFreeUpgrade.get()) anim->Rebind();
    if (Button* free = m_btnFreeUpgrade.get()) free->Object().SetLocalScale(Vec3(1));
    CheckButtons();
    if (Text* profit = m_txtProfit.get()) profit->SetText("+" + std::to_string(m_profit));
    const bool priceInDiamonds = m_priceCurrency == Currency::diamonds;
    SetShown(m_imgBtnCoin, !priceInDiamonds);
    SetShown(m_imgBtnDiamonds, priceInDiamonds);
    const bool profitInDiamonds = m_profitCurrency == Currency::diamonds;
    SetShown(m_imgProfitCoin, !profitInDiamonds);
    SetShown(m_imgProfitDiamonds, profitInDiamonds);
    // Nothing to sell (no click target, or no event under it): the window does not stay open, so no
    // payment or video can be taken for nothing.
    if (!m_buildEvent && IsVisible()) {
        LogWarning("ui", "WndBuildEvent: '{}' has no build event",
                   sender ? sender->Path() : std::string("nothing"));
        Hide();
    }
}

void WndBuildEvent::onHideWnd() {
    if (Game* game = Game::Instance()) game->SetCamBlockMoving(false);
}

bool WndBuildEvent::CanPay() const {
    return m_priceCurrency == Currency::diamonds ? Bank::IsHaveDiamond(m_price) : Bank::IsHaveCoins(m_price);
}

void WndBuildEvent::CheckButtons() {
    if (Button* buy = m_btnUpgrade.get()) buy->SetInteractable(CanPay());
    if (Text* price = m_txtPrice.get()) price->SetText(std::to_string(m_price));
}

void WndBuildEvent::OnClickStartEvent() {
    // Only a building with upgradable parts sells its event for the price.
    if (m_ub.empty()) return;
    const bool paid =
        m_priceCurrency == Currency::diamonds ? Bank::SpendDiamonds(m_price) : Bank::SpendCoins(m_price);
    if (!paid) return;
    CheckButtons();
    Hide();
    StartEventLater();
}

void WndBuildEvent::OnClickRewardedUpgrade() {
    Ref<WndBuildEvent> self(this);
    ADs::ShowRewardedVideo([self](int) {
        WndBuildEvent* wnd = self.get();
        if (!wnd) return;
        const BuildEvent* event = wnd->m_buildEvent.get();
        const std::string placement = "event_" + (event ? event->EventName() : std::string());
        Analytics::SendEvent("REWARDED_OK", "placement", placement, "level", Stats::Instance().level() + 1);
        FunnelAnalytics::SendEvent("video_ads_watch", "ad_type", "rewarded", "placement", placement);
        wnd->Hide();
        wnd->StartEventLater();
    });
}

void WndBuildEvent::StartEventLater() {
    Invoke(kStartCall, kStartDelay, [this] { StartEvent(); });
}

void WndBuildEvent::StartEvent() {
    if (BuildEvent* event = m_buildEvent.get()) event->ActivateBuildEvent();
}

bool WndBuildEvent::IsHasUpgrade() const {
    for (const Ref<UpgradableBuilding>& ub : m_ub)
        if (ub && ub->HasUpgrades()) return true;
    return false;
}

}  // namespace vb
