#include "ui/WndBuildUpgrade.h"

#include <string>

#include "fx/EffectProc.h"
#include "fx/FxScale.h"
#include "game/Bank.h"
#include "game/Game.h"
#include "game/Stats.h"
#include "render/Animator.h"
#include "scene/SceneObject.h"
#include "services/ADs.h"
#include "services/Analytics.h"
#include "services/FunnelAnalytics.h"
#include "services/SoundsMan.h"
#include "ui/BuildClick.h"
#include "ui/Button.h"
#include "ui/CoinsFlyUI.h"
#include "ui/GameUI.h"
#include "ui/Text.h"
#include "ui/UIProc.h"
#include "voxel/UpgradableBuilding.h"

namespace vb {
namespace {

// The HUD's coin counter icon, where the upgrade's coins fly.
SceneObject* CoinsTarget() {
    UIProc* ui = UIProc::Instance();
    const CoinsFlyUI* fly = ui ? ui->Object().GetComponent<CoinsFlyUI>() : nullptr;
    return fly ? fly->GetCoinsObj() : nullptr;
}

}  // namespace

void WndBuildUpgrade::onShowWnd() {
    SceneObject* sender = m_sender.get();
    m_bc = sender ? sender->GetComponent<BuildClick>() : nullptr;
    if (BuildClick* bc = m_bc.get()) {
        m_price = bc->BuildIndex() * kPricePerIndex + kPriceBase;
        m_coins = bc->BuildIndex() * kCoinsPerIndex + kCoinsBase;
        m_ub.clear();
        for (UpgradableBuilding* ub : bc->GetUB()) m_ub.emplace_back(ub);
        m_allQuadUpdate = bc->AllQuadUpdate();
    }
    if (Game* game = Game::Instance()) game->SetCamBlockMoving(true);
    CheckButtons();
    if (Animator* anim = m_animatorFreeUpgrade.get()) anim->Rebind();
    if (Button* free = m_btnFreeUpgrade.get()) free->Object().SetLocalScale(kVec3One);
}

void WndBuildUpgrade::onHideWnd() {
    if (Game* game = Game::Instance()) {
        game->SetCamBlockMoving(false);
        game->UnFreezeCam();
        game->FreezeCam(kFreezeAfterHide);
    }
}

void WndBuildUpgrade::CheckButtons() {
    if (Button* buy = m_btnUpgrade.get()) buy->SetInteractable(Bank::IsHaveDiamond(m_price));
    if (Text* price = m_txtUpgrade.get()) price->SetText(std::to_string(m_price));
    if (Text* coins = m_txtCoinAmount.get()) coins->SetText("+" + std::to_string(m_coins));
}

bool WndBuildUpgrade::AnyPartUpgradable() const {
    for (const Ref<UpgradableBuilding>& ub : m_ub)
        if (ub && ub->HasUpgrades()) return true;
    return false;
}

void WndBuildUpgrade::UpgradeBuilding() {
    // Diamonds are only taken when there is something to give for them, and once per upgrade.
    if (IsInvoking(kUpgradeCall) || !AnyPartUpgradable() || !Bank::SpendDiamonds(m_price)) return;
    CheckButtons();
    Hide();
    GetWorld().Service<AppLifecycleHub>().Add(this);
    Invoke(kUpgradeCall, kUpgradeDelay, [this] { UpgradeBuildingDeleay(); });
    const BuildClick* bc = m_bc.get();
    Analytics::SendEvent("UPGRADE_BUILDING", "id", bc ? bc->BuildIndex() : 0, "type", "jewels", "level",
                         Stats::Instance().level() + 1);
}

void WndBuildUpgrade::UpgradeBuildingDeleay() {
    CancelInvoke(kUpgradeCall);
    GetWorld().Service<AppLifecycleHub>().Remove(this);
    UpdateBuildings(m_allQuadUpdate);
    SoundsMan::Play("build_upgrade", 0);
}

void WndBuildUpgrade::OnClickRewardedUpgrade() {
    const Ref<WndBuildUpgrade> self(this);
    ADs::ShowRewardedVideo([self](int) {
        WndBuildUpgrade* wnd = self.get();
        if (!wnd) return;
        Analytics::SendEvent("REWARDED_OK", "placement", kPlacement);
        FunnelAnalytics::SendEvent("video_ads_watch", "ad_type", "rewarded", "placement", kPlacement);
        const BuildClick* bc = wnd->m_bc.get();
        Analytics::SendEvent("UPGRADE_BUILDING", "id", bc ? bc->BuildIndex() : 0, "type", "reward", "level",
                             Stats::Instance().level() + 1);
        wnd->UpdateBuildings(wnd->m_allQuadUpdate);
        wnd->Hide();
    });
}

void WndBuildUpgrade::UpdateBuildings(bool updateAll) {
    for (const Ref<UpgradableBuilding>& part : m_ub) {
        UpgradableBuilding* ub = part.get();
        if (!ub || !ub->HasUpgrades()) continue;
        ub->UpgradeObject(m_coins, CoinsTarget());
        ub->Object().SendMessage(BuildClick::kUpdateStateMessage);
        GameUI::BuildCompleteFX(&ub->Object(), kPulseDelay);
        if (!updateAll) break;
    }
    if (BuildClick* bc = m_bc.get()) bc->UpdateState();
    if (Game* game = Game::Instance()) game->UpdateState();
}

void WndBuildUpgrade::FinishPendingUpgrade() {
    if (IsInvoking(kUpgradeCall)) UpgradeBuildingDeleay();
}

void WndBuildUpgrade::OnFocus(bool focused) {
    if (!focused) FinishPendingUpgrade();
}

void WndBuildUpgrade::OnQuit() {
    FinishPendingUpgrade();
}

void WndBuildUpgrade::OnDestroyed() {
    GetWorld().Service<AppLifecycleHub>().Remove(this);
}

}  // namespace vb
