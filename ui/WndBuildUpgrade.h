#pragma once
// The window that sells a building's next variant: for diamonds, or for watching a rewarded video. The
// price and the coins the upgrade pays out grow with the building's position in the list; the coins fly out
// of the building from its coin spawner.
#include <cstdint>
#include <vector>

#include "render/Animator.h"
#include "scene/Ref.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/Window.h"

namespace vb {

struct Owed;
class BuildClick;
class UpgradableBuilding;

class WndBuildUpgrade : public InGameWindow {
public:
    static constexpr const char* kTypeName = "WndBuildUpgrade";
    // Diamonds: kPriceBase + index * kPricePerIndex; coins: kCoinsBase + index * kCoinsPerIndex.
    static constexpr int kPriceBase = 200;
    static constexpr int kPricePerIndex = 100;
    static constexpr int kCoinsBase = 100;
    static constexpr int kCoinsPerIndex = 40;
    // Used only when the window opens for an object without a tap target.
    static constexpr int kDefaultPrice = 100;
    static constexpr int kDefaultCoins = 100;
    // A paid upgrade lands this long after the window closes, so the player sees it happen (seconds).
    static constexpr float kUpgradeDelay = 0.5f;
    // The upgraded part pulses after this pause (seconds).
    static constexpr float kPulseDelay = 0.2f;
    // The camera stays put this long after the window closes (seconds).
    static constexpr float kFreezeAfterHide = 3.0f;
    static constexpr const char* kUpgradeCall = "UpgradeBuildingDeleay";
    static constexpr const char* kPlacement = "upgrade_build";
    // The ledger's name for a paid upgrade still to come.
    static constexpr const char* kOwedKind = "building_upgrade";

    Ref<Button> m_btnUpgrade;
    Ref<Text> m_txtUpgrade;
    Ref<Text> m_txtCoinAmount;
    Ref<Button> m_btnFreeUpgrade;
    std::vector<Ref<UpgradableBuilding>> m_ub;
    Ref<Animator> m_animatorFreeUpgrade;
    Ref<BuildClick> m_bc;
    int m_price = kDefaultPrice;
    int m_coins = kDefaultCoins;
    bool m_allQuadUpdate = false;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_btnUpgrade", m_btnUpgrade);
        v.Field("m_txtUpgrade", m_txtUpgrade);
        v.Field("m_txtCoinAmount", m_txtCoinAmount);
        v.Field("m_btnFreeUpgrade", m_btnFreeUpgrade);
        v.Field("m_animatorFreeUpgrade", m_animatorFreeUpgrade);
    }

    void CheckButtons();
    // The close button's handler (by-name message "Hide"); the same as Window::Hide.
    void Hide() { Window::Hide(); }
    // The diamond button's handler (by-name message "UpgradeBuilding"): the diamonds are taken and the
    // upgrade is owed in the ledger; it lands kUpgradeDelay later, or at once when the app is left.
    void UpgradeBuilding();
    // The free-upgrade button's handler (by-name message "OnClickRewardedUpgrade").
    void OnClickRewardedUpgrade();
    // Lands the upgrade recorded as `owedId` (the delayed call).
    static void UpgradeBuildingDeleay(uint64_t owedId);

    // The ledger's delivery of an upgrade: the parts of the building at `owed.to` move to their next
    // variant (every part when `owed.arg` is 1) and pay `owed.due` coins. False when there is nothing
    // to upgrade there any more.
    static bool DeliverUpgrade(const Owed& owed);

protected:
    void onShowWnd() override;
    void onHideWnd() override;

private:
    bool AnyPartUpgradable() const;
    // What this opening sells, as the ledger records it.
    Owed Goods() const;
};

}  // namespace vb
