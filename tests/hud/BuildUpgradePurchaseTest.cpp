// Buying a building's next variant: with diamonds after a short delay, with a rewarded video at once, with
// one part or every part, and what stays stored across a restart.
#include <gtest/gtest.h>

#include "BuildUpgradeFixture.h"
#include "fx/EffectProc.h"
#include "game/Bank.h"
#include "gfx/AppLifecycle.h"
#include "log/Log.h"
#include "render/Animator.h"
#include "services/ADs.h"

namespace vb::test::upgrade {
namespace {

TEST_F(BuildUpgrade, AWindowOpenedForABuildingWithoutANextVariantKeepsTheDiamonds) {
    Stand("tower", 2);
    Load({.targetLevel = "[0, 0, 0]"}, 9);
    Bank::AddDiamonds(1000);
    Wnd().Show(&Obj("tower"));  // a request that is out of date by the time it opens
    EXPECT_TRUE(BuyButton().Click());
    Run(1);
    EXPECT_EQ(Bank::DiamondsAmount(), 1000);
    EXPECT_TRUE(Wnd().IsVisible());
    EXPECT_TRUE(Paid("tower").empty());
}

TEST_F(BuildUpgrade, DiamondsPayForTheUpgradeHalfASecondAfterTheWindowClosesAndItLastsAcrossARestart) {
    LogCapture log;
    Stand("tower", 0);
    Load({.fillers = 3}, 3);
    Bank::AddDiamonds(500);
    OpenByTap();
    EXPECT_TRUE(CameraBlocked());
    FreeButton().Object().SetLocalScale(Vec3(1.5f));
    EXPECT_TRUE(Obj("wnd_upgrade/close").GetComponent<Button>()->Click());
    EXPECT_FALSE(Wnd().IsVisible());
    OpenByTap();
    // Each opening restarts the free button's attention animation at its normal size.
    EXPECT_EQ(Obj("wnd_upgrade/free").GetComponent<Animator>()->RestartCount(), 2);
    EXPECT_EQ(FreeButton().Object().LocalScale(), kVec3One);
    Run(4);

    EXPECT_TRUE(BuyButton().Click());
    EXPECT_EQ(Bank::DiamondsAmount(), 0);
    EXPECT_FALSE(Wnd().IsVisible());
    EXPECT_FALSE(BuyButton().IsInteractable());
    const auto bought = Events("UPGRADE_BUILDING");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(Param(bought[0], "id"), "3");
    EXPECT_EQ(Param(bought[0], "type"), "jewels");
    EXPECT_EQ(Param(bought[0], "level"), "4");
    EXPECT_TRUE(CameraBlocked());  // frozen for 3 s after the window closed

    Run(0.4f);
    EXPECT_EQ(Stored("tower"), (std::vector<int>{1, 0, 0}));
    EXPECT_FALSE(log.Contains("build_upgrade"));
    Run(0.2f);
    EXPECT_EQ(Stored("tower"), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(Paid("tower"), (std::vector<int>{220}));
    EXPECT_TRUE(log.Contains("build_upgrade"));  // the upgrade sound was asked for
    EXPECT_FALSE(Sign("sign_up"));
    EXPECT_TRUE(Obj("tower").GetComponent<EffectProc>()->HasEffects());  // the part pulses
    Run(3);
    EXPECT_FALSE(CameraBlocked());

    Restart();
    Load({.fillers = 3}, 3);
    EXPECT_EQ(Bank::DiamondsAmount(), 0);
    EXPECT_EQ(PartOf("tower").GetBuildinigIndex(), 1);
    EXPECT_FALSE(Click().IsCanUpgrade());  // the next step needs level 6
    EXPECT_FALSE(Sign("sign_up"));
    SetLevel(6);
    EXPECT_TRUE(Sign("sign_up"));
}

TEST_F(BuildUpgrade, WithoutEnoughDiamondsNothingIsBoughtEvenWhenTheHandlerRuns) {
    Stand("tower", 0);
    Load({.fillers = 3}, 3);
    Bank::AddDiamonds(499);
    OpenByTap();
    EXPECT_FALSE(BuyButton().Click());
    Wnd().UpgradeBuilding();
    Run(1);
    EXPECT_EQ(Bank::DiamondsAmount(), 499);
    EXPECT_TRUE(Wnd().IsVisible());
    EXPECT_EQ(Stored("tower"), (std::vector<int>{1, 0, 0}));
    EXPECT_TRUE(Events("UPGRADE_BUILDING").empty());
}

TEST_F(BuildUpgrade, AWatchedVideoUpgradesAtOnceWithoutTheSound) {
    LogCapture log;
    Stand("tower", 0);
    Load({.fillers = 1}, 3);
    OpenByTap();
    EXPECT_TRUE(FreeButton().Click());
    EXPECT_FALSE(Wnd().IsVisible());
    EXPECT_EQ(Stored("tower"), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(Paid("tower"), (std::vector<int>{140}));
    EXPECT_EQ(Bank::DiamondsAmount(), 0);
    const auto ok = Events("REWARDED_OK");
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(Param(ok[0], "placement"), "upgrade_build");
    EXPECT_EQ(Param(ok[0], "level"), "<none>");
    const auto bought = Events("UPGRADE_BUILDING");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(Param(bought[0], "id"), "1");
    EXPECT_EQ(Param(bought[0], "type"), "reward");
    EXPECT_EQ(FunnelLines("\"upgrade_build\""), 1);
    Run(1);
    EXPECT_FALSE(log.Contains("build_upgrade"));
}

TEST_F(BuildUpgrade, WithoutAVideoReadyTheFreeButtonDoesNothing) {
    Stand("tower", 0);
    Load({}, 3);
    ADs::SetDevelopmentMode(true, /*videoReady=*/false);
    OpenByTap();
    FreeButton().Click();
    Run(1);
    EXPECT_TRUE(Wnd().IsVisible());
    EXPECT_EQ(Stored("tower"), (std::vector<int>{1, 0, 0}));
    EXPECT_TRUE(Events("REWARDED_OK").empty());
    EXPECT_TRUE(Events("UPGRADE_BUILDING").empty());
}

TEST_F(BuildUpgrade, APaidUpgradeStillWaitingLandsWhenTheAppIsLeft) {
    Stand("tower", 0);
    Load({}, 3);
    Bank::AddDiamonds(200);
    OpenByTap();
    BuyButton().Click();
    world->Service<AppLifecycleHub>().NotifyFocus(false);
    EXPECT_EQ(Stored("tower"), (std::vector<int>{0, 1, 0}));
    world->Service<AppLifecycleHub>().NotifyFocus(true);
    Run(1);
    EXPECT_EQ(Paid("tower"), (std::vector<int>{100}));  // once, not again when the delay runs out
}

// The delayed upgrade carries what was paid for: a second building opened within the half second keeps
// its variant, and the first one gets the upgrade it was paid for.
TEST_F(BuildUpgrade, AnotherBuildingOpenedBeforeThePaidUpgradeLandsIsLeftAlone) {
    Stand("tower", 0);
    Stand("tower2", 0);
    Load({.secondTower = true}, 3);
    Bank::AddDiamonds(1000);
    OpenByTap();
    ASSERT_TRUE(BuyButton().Click());
    Run(0.2f);
    Obj("tower2").GetComponent<BuildClick>()->ShowWnd();
    ASSERT_TRUE(Wnd().IsVisible());
    Run(1);
    EXPECT_EQ(Stored("tower"), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(Stored("tower2"), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(Paid("tower"), (std::vector<int>{100}));
    EXPECT_TRUE(Paid("tower2").empty());
    EXPECT_EQ(Bank::DiamondsAmount(), 800);
}

// Killed within the half second (no quit, no focus loss): the diamonds were taken, so the upgrade lands
// at the next start, once.
TEST_F(BuildUpgrade, APaidUpgradeCutShortByAKillLandsAtTheNextStart) {
    Stand("tower", 0);
    Load({}, 3);
    Bank::AddDiamonds(200);
    OpenByTap();
    ASSERT_TRUE(BuyButton().Click());
    Run(0.2f);
    Restart();
    Load({}, 3);
    EXPECT_EQ(Stored("tower"), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(Paid("tower"), (std::vector<int>{100}));
    EXPECT_EQ(Bank::DiamondsAmount(), 0);
    Restart();
    Load({}, 3);
    EXPECT_EQ(Stored("tower"), (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(Paid("tower").empty()) << "delivered once";
}

struct PartsCase {
    const char* name;
    bool allQuad;
    std::vector<int> left, right;  // stored variant counts after one purchase
    size_t showers;
};

class TwoParts : public BuildUpgrade, public ::testing::WithParamInterface<PartsCase> {};

TEST_P(TwoParts, OnePurchaseRaisesTheFirstPartOrEveryPart) {
    const PartsCase& c = GetParam();
    Stand("left", 0);
    Stand("right", 0);
    Load({.targetLevel = "[0, 0]", .twoParts = true, .allQuad = c.allQuad}, 1);
    EXPECT_TRUE(Click().IsCanUpgrade());
    OpenByTap();
    EXPECT_TRUE(FreeButton().Click());
    EXPECT_EQ(Stored("left"), c.left);
    EXPECT_EQ(Stored("right"), c.right);
    EXPECT_EQ(Paid("tower/left").size() + Paid("tower/right").size(), c.showers);
    // Still upgradable afterwards: the right part (or both) has another variant.
    EXPECT_TRUE(Sign("sign_up"));
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoParts,
                         ::testing::Values(PartsCase{"firstOnly", false, {0, 1, 0}, {1, 0, 0}, 1},
                                           PartsCase{"allParts", true, {0, 1, 0}, {0, 1, 0}, 2}),
                         CaseName());
;

}  // namespace
}  // namespace vb::test::upgrade
