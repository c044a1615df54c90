/*
 * Sells a building's upgrade along two paths that end in DeliverUpgrade. Opening the window reads
 * the price, coins and parts from the sender's click target. The diamond path buys a ledger
 * record, closes the window and settles that record after a delay; the video path delivers
 * straight from the ad callback. Both work from a copied Owed, so reopening the window for another
 * building cannot change what was sold.
 */
#include "ui/WndBuildUpgrade.h"

#include <string>

#include "fx/EffectProc.h"
#include "fx/FxScale.h"
#include "game/Bank.h"
#include "game/Game.h"
#include "game/Ledger.h"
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
        // Building index 3 costs 3 * 100 + 200 = 500 diamonds and pays 3 * 40 + 100 = 220 coins.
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
        // The freeze comes last because the camera keeps its block and its freeze in one flag:
        // unblocking afterwards would end the hold at once.
        game->FreezeCam(kFreezeAfterHide);
    }
}

void WndBuildUpgrade::CheckButtons() {
    if (Button* buy = m_btnUpgrade.get()) buy->SetInteractable(Bank::IsHaveDiamond(m_price));
    if (Text* price = m_txtUpgrade.get()) price->SetText(std::to_string(m_price));
    if (Text* coins = m_txtCoinAmount.get()) coins->SetText("+" + std::to_string(m_coins));
}

bool WndBuildUpgrade::AnyPartUpgradable() const {
    // One part with a next variant is enough, since DeliverUpgrade skips the finished ones.
    for (const Ref<UpgradableBuilding>& ub : m_ub)
        if (ub && ub->HasUpgrades()) return true;
    return false;
}

Owed WndBuildUpgrade::Goods() const {
    const BuildClick* bc = m_bc.get();
    // The building is recorded by path and looked up again on delivery. Without a click target the
    // path is empty, which DeliverUpgrade refuses.
    return {.kind = kOwedKind,
            .paidIn = Currency::diamonds,
            .paid = m_price,
            .dueIn = Currency::coins,
            .due = m_coins,
            .to = bc ? bc->Object().Path() : std::string(),
            .arg = m_allQuadUpdate ? 1 : 0};
}

void WndBuildUpgrade::UpgradeBuilding() {
    const BuildClick* bc = m_bc.get();
    const Owed goods = Goods();
    // Diamonds are only taken when there is something to give for them, and once per upgrade.
    Ledger& ledger = Ledger::Instance();
    // The open record is matched by building path, so a second press during the delay is refused
    // for this building but not for another.
    if (!bc || !AnyPartUpgradable() || ledger.HasOpen(kOwedKind, goods.to)) return;
    const uint64_t id = ledger.Buy(goods);
    // An id of 0 means there was no purchase: the window stays open and nothing is scheduled.
    if (id == 0) return;
    CheckButtons();
    Hide();
    // The delayed call carries the ledger's record, never this window's fields: the next opening (another
    // building tapped meanwhile) overwrites those.
    Invoke(kUpgradeCall, kUpgradeDelay, [id] { UpgradeBuildingDeleay(id); });
    Analytics::SendEvent("UPGRADE_BUILDING", "id", bc->BuildIndex(), "type", "jewels", "level",
                         Stats::Instance().level() + 1);
}

void WndBuildUpgrade::UpgradeBuildingDeleay(uint64_t owedId) {
    // Silent when this call settles nothing, as when the upgrade already landed because the app
    // was left.
    if (Ledger::Instance().Settle(owedId)) SoundsMan::Play("build_upgrade", 0);
}

void WndBuildUpgrade::OnClickRewardedUpgrade() {
    const Ref<WndBuildUpgrade> self(this);
    const Owed goods = Goods();
    // Read before the video starts, because m_bc may point at another building by the time it
    // ends.
    const int index = m_bc ? m_bc->BuildIndex() : 0;
    // What was watched for is given whether or not the window is still open when the video ends.
    ADs::ShowRewardedVideo([self, goods, index](int) {
        Analytics::SendEvent("REWARDED_OK", "placement", kPlacement);
        FunnelAnalytics::SendEvent("video_ads_watch", "ad_type", "rewarded", "placement", kPlacement);
        Analytics::SendEvent("UPGRADE_BUILDING", "id", index, "type", "reward", "level",
                             Stats::Instance().level() + 1);
        // Needs no window, so it runs before the check that the window still exists.
        DeliverUpgrade(goods);
        if (WndBuildUpgrade* wnd = self.get()) wnd->Hide();
    });
}

bool WndBuildUpgrade::DeliverUpgrade(const Owed& owed) {
    SceneObject* target = owed.to.empty() ? nullptr : World::Current().Find(owed.to);
    BuildClick* bc = target ? target->GetComponent<BuildClick>() : nullptr;
    if (!bc) return false;
    bool upgraded = false;
    for (UpgradableBuilding* ub : bc->GetUB()) {
        // With parts A (finished), B and C, an arg of 0 upgrades only B, while 1 upgrades B and C.
        if (!ub || !ub->HasUpgrades()) continue;
        ub->UpgradeObject(owed.due, CoinsTarget());
        ub->Object().SendMessage(BuildClick::kUpdateStateMessage);
        GameUI::BuildCompleteFX(&ub->Object(), kPulseDelay);
        upgraded = true;
        if (owed.arg == 0) break;
    }
    // The click target and the game refresh once after the loop, when all parts have their new
    // variant.
    bc->UpdateState();
    if (Game* game = Game::Instance()) game->UpdateState();
    return upgraded;
}

}  // namespace vb
