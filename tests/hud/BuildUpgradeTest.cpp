// The tap target of an upgradable building: its markers and the window a tap opens, by the level the next
// step needs, and the prices the upgrade window shows.
#include <gtest/gtest.h>

#include "BuildUpgradeFixture.h"
#include "game/Bank.h"

namespace vb::test::upgrade {
namespace {

struct PriceCase {
    const char* name;
    int fillers;  // the tower's index in the list
    int diamonds;
    const char* price;
    const char* coins;
    bool canBuy;
};

class Prices : public BuildUpgrade, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(Prices, GrowWithTheBuildingsPlaceAndTheDiamondButtonNeedsTheFullPrice) {
    const PriceCase& c = GetParam();
    Stand("tower", 0);
    Load({.fillers = c.fillers}, 3);
    Bank::AddDiamonds(c.diamonds);
    ASSERT_TRUE(Click().IsCanUpgrade());
    EXPECT_EQ(Click().BuildIndex(), c.fillers);
    OpenByTap();
    EXPECT_EQ(TextOf("wnd_upgrade/buy/price"), c.price);
    EXPECT_EQ(TextOf("wnd_upgrade/reward"), c.coins);
    EXPECT_EQ(BuyButton().IsInteractable(), c.canBuy);
}

INSTANTIATE_TEST_SUITE_P(Cases, Prices,
                         ::testing::Values(PriceCase{"firstBuilding", 0, 200, "200", "+100", true},
                                           PriceCase{"oneDiamondShort", 0, 199, "200", "+100", false},
                                           PriceCase{"fourthBuilding", 3, 500, "500", "+220", true},
                                           PriceCase{"fourthBuildingShort", 3, 499, "500", "+220", false}),
                         CaseName());
;

TEST_F(BuildUpgrade, MarkersAndTapsFollowTheRequiredLevelsUpToTheLastVariant) {
    Stand("tower", 0);
    Load({.offerWindow = true}, 2);
    Bank::AddDiamonds(1000);
    // Level 2, the first step needs 3: the building is finished and offers its other window.
    EXPECT_FALSE(Sign("sign_up"));
    EXPECT_TRUE(Sign("sign_offer"));
    Click().ShowWnd();
    EXPECT_FALSE(Wnd().IsVisible());
    EXPECT_EQ(Offer().shows, 1);
    Offer().Hide();

    SetLevel(3);
    EXPECT_TRUE(Sign("sign_up"));
    EXPECT_FALSE(Sign("sign_offer"));
    OpenByTap();
    EXPECT_TRUE(BuyButton().Click());
    Run(0.6f);
    EXPECT_EQ(Stored("tower"), (std::vector<int>{0, 1, 0}));
    // Variant 1 needs level 6 for the next step.
    EXPECT_FALSE(Sign("sign_up"));
    EXPECT_TRUE(Sign("sign_offer"));
    SetLevel(5);
    EXPECT_FALSE(Click().IsCanUpgrade());
    SetLevel(6);
    EXPECT_TRUE(Sign("sign_up"));
    OpenByTap();
    EXPECT_TRUE(FreeButton().Click());
    EXPECT_EQ(Stored("tower"), (std::vector<int>{0, 0, 1}));

    // The last variant: no step is defined and there is no next variant, whatever the level.
    SetLevel(99);
    EXPECT_FALSE(Click().IsCanUpgrade());
    EXPECT_FALSE(Click().IsHasUpgrades());
    EXPECT_FALSE(Sign("sign_up"));
    EXPECT_TRUE(Sign("sign_offer"));
    Run(4);  // the camera freeze after the window closed runs out
    Click().ShowWnd();
    EXPECT_FALSE(Wnd().IsVisible());
    EXPECT_EQ(Offer().shows, 2);
}

struct NoUpgradeCase {
    const char* name;
    int variant;  // the variant standing; -1: the first is still being built
    const char* targetLevel;
    int level;
};

class NothingToUpgrade : public BuildUpgrade, public ::testing::WithParamInterface<NoUpgradeCase> {};

TEST_P(NothingToUpgrade, ShowsNoMarkerOpensNothingAndTakesNoDiamonds) {
    const NoUpgradeCase& c = GetParam();
    Stand("tower", c.variant);
    Load({.targetLevel = c.targetLevel}, c.level);
    Bank::AddDiamonds(1000);
    EXPECT_FALSE(Click().IsCanUpgrade());
    EXPECT_FALSE(Sign("sign_up"));
    EXPECT_EQ(Sign("sign_offer"), c.variant >= 0);
    Click().ShowWnd();  // no second window is set
    EXPECT_FALSE(Wnd().IsVisible());
    EXPECT_EQ(Offer().shows, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, NothingToUpgrade,
                         ::testing::Values(NoUpgradeCase{"stillBeingBuilt", -1, "[0, 0]", 10},
                                           NoUpgradeCase{"levelNotReached", 0, "[3, 6]", 2},
                                           NoUpgradeCase{"noStepDefined", 1, "[3]", 99},
                                           NoUpgradeCase{"lastVariant", 2, "[0, 0, 0]", 99}),
                         CaseName());
;

}  // namespace
}  // namespace vb::test::upgrade
