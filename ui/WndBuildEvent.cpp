#include "ui/WndBuildEvent.h"

#include <string>

#include "game/Game.h"
#include "game/Ledger.h"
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
        // An event already running, or paid for and about to start, is not sold twice: the window closes
        // at once. The camera block below still follows and lasts until the next drag or window hide.
        if (IsSold()) Hide();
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

bool WndBuildEvent::IsSold() const {
    const BuildEvent* event = m_buildEvent.get();
    return event &&
           (event->IsEventStarded() || Ledger::Instance().HasOpen(kOwedKind, event->Object().Path()));
}

bool WndBuildEvent::CanPay() const {
    return m_priceCurrency == Currency::diamonds ? Bank::IsHaveDiamond(m_price) : Bank::IsHaveCoins(m_price);
}

bool WndBuildEvent::CanBuy() const {
    return m_buildEvent && !IsSold() && CanPay();
}

void WndBuildEvent::CheckButtons() {
    // Pressable exactly when a press buys the event.
    if (Button* buy = m_btnUpgrade.get()) buy->SetInteractable(CanBuy());
    if (Text* price = m_txtPrice.get()) price->SetText(std::to_string(m_price));
}

void WndBuildEvent::OnClickStartEvent() {
    // Any building with an event sells it for the price, whether or not it has upgradable parts, and
    // only once.
    if (!CanBuy()) return;
    const uint64_t id = Ledger::Instance().Buy(
        {.kind = kOwedKind, .paidIn = m_priceCurrency, .paid = m_price, .to = m_buildEvent->Object().Path()});
    if (id == 0) return;
    CheckButtons();
    Hide();
    StartEventLater(id);
}

void WndBuildEvent::OnClickRewardedUpgrade() {
    const BuildEvent* event = m_buildEvent.get();
    if (!event || IsSold()) return;
    Ref<WndBuildEvent> self(this);
    const std::string to = event->Object().Path();
    const std::string placement = "event_" + event->EventName();
    // What was watched for is given whether or not the window is still open when the video ends.
    ADs::ShowRewardedVideo([self, to, placement](int) {
        Analytics::SendEvent("REWARDED_OK", "placement", placement, "level", Stats::Instance().level() + 1);
        FunnelAnalytics::SendEvent("video_ads_watch", "ad_type", "rewarded", "placement", placement);
        const uint64_t id = Ledger::Instance().Owe({.kind = kOwedKind, .to = to});
        if (WndBuildEvent* wnd = self.get()) {
            wnd->Hide();
            wnd->StartEventLater(id);
        } else {
            StartEvent(id);
        }
    });
}

void WndBuildEvent::StartEventLater(uint64_t owedId) {
    // The call carries the ledger's record, not this window's fields, which the next opening overwrites.
    Invoke(kStartCall, kStartDelay, [owedId] { StartEvent(owedId); });
}

void WndBuildEvent::StartEvent(uint64_t owedId) {
    Ledger::Instance().Settle(owedId);
}

bool WndBuildEvent::DeliverEvent(const Owed& owed) {
    SceneObject* target = owed.to.empty() ? nullptr : World::Current().Find(owed.to);
    BuildEvent* event = target ? target->GetComponent<BuildEvent>() : nullptr;
    if (!event || event->IsEventStarded()) return false;
    event->ActivateBuildEvent();
    return true;
}

bool WndBuildEvent::IsHasUpgrade() const {
    for (const Ref<UpgradableBuilding>& ub : m_ub)
        if (ub && ub->HasUpgrades()) return true;
    return false;
}

}  // namespace vb
