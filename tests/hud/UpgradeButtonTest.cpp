// The crew upgrade buttons: one price table, paying, and the free windows that a rewarded video pays for.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "GameUIFixture.h"
#include "game/Bank.h"
#include "game/Stats.h"
#include "services/ADs.h"
#include "ui/CostSpeed.h"

namespace vb::test {
namespace {

TEST(CostTest, OnePriceTableThenThirtyThousandMorePerLevel) {
    struct Case {
        int level, price;
    };
    const Case cases[] = {
        {-3, 0},          {0, 0},
        {1, 10},          {2, 20},
        {7, 600},         {12, 9000},
        {13, 10000},      {17, 50000},
        {20, 140000},     {21, 170000},
        {22, 200000},     {25, 290000},
        {1000, 29540000}, {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}};
    const CostSpeed speed;
    const CostWorkers workers;
    const CostStrength strength;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(speed.Cost(c.level), c.price);
        EXPECT_EQ(workers.Cost(c.level), c.price);
        EXPECT_EQ(strength.Cost(c.level), c.price);
    }
}

// The three kinds of upgrade: the button, its handler's stored level.
struct Kind {
    const char* name;
    int (Stats::*level)() const;
};
constexpr Kind kKinds[] = {
    {"speed", &Stats::speed}, {"workers", &Stats::workers}, {"strength", &Stats::strength}};

class UpgradeButtonTest : public HudTest {
protected:
    static void SetPurse(int coins) {
        Stats::Instance().SetCoins(coins);
        Bank::Read();
    }
    // The shared cool-down as a long-time player has it: over.
    static void CoolDownOver() { Stats::Instance().SetTimer(UpgradeButton::kRewardedTimer, 0); }
    static int Level(const Kind& k) { return (Stats::Instance().*k.level)(); }
    bool AnyFree() const {
        return std::any_of(std::begin(kKinds), std::end(kKinds),
                           [&](const Kind& k) { return Upgrade(k.name).CanBuyForAds(); });
    }
    // What the player sees of a button: pressable, dimmed, the free marker or the price.
    void ExpectLooksFree(const std::string& name, bool free) const {
        const UpgradeButton& b = Upgrade(name);
        EXPECT_EQ(b.CanBuyForAds(), free);
        EXPECT_EQ(Get<Button>("hud/" + name).Interactable(), free);
        EXPECT_FLOAT_EQ(Get<CanvasGroup>("hud/" + name).Alpha(), free ? 1.0f : UpgradeButton::kDisabledAlpha);
        EXPECT_EQ(Obj("hud/" + name + "/free").ActiveSelf(), free);
        EXPECT_EQ(Obj("hud/" + name + "/cost").ActiveSelf(), !free);
    }
    // The smallest and largest scale of a button over the next `seconds`.
    std::pair<float, float> ScaleRange(const std::string& name, float seconds) {
        float lo = 10, hi = 0;
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            Frame();
            const float s = Obj("hud/" + name).LocalScale().x;
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
        return {lo, hi};
    }
};

TEST_F(UpgradeButtonTest, PayingRaisesTheLevelAndShowsTheNextPrice) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        NewGame();
        SetPurse(10);
        Load();
        EXPECT_EQ(TextOf(std::string("hud/") + k.name + "/cost"), "10");
        EXPECT_EQ(TextOf(std::string("hud/") + k.name + "/lvl"), "lvl 1");

        ASSERT_TRUE(Press(std::string("hud/") + k.name));
        EXPECT_EQ(Bank::CoinsAmount(), 0);
        EXPECT_EQ(Level(k), 2);
        EXPECT_EQ(TextOf(std::string("hud/") + k.name + "/cost"), "20");
        EXPECT_EQ(TextOf(std::string("hud/") + k.name + "/lvl"), "lvl 2");
        const auto upgrades = Events("UPGRADE_BTN");
        ASSERT_EQ(upgrades.size(), 1u);
        EXPECT_EQ(Param(upgrades[0], "name"), k.name);
        EXPECT_EQ(Param(upgrades[0], "grade"), "1");
        EXPECT_TRUE(Events("REWARDED_OK").empty());
        // The press dips the button; with the purse empty it greys out.
        const auto [lo, hi] = ScaleRange(k.name, 0.3f);
        EXPECT_NEAR(lo, 0.9f, 0.01f);
        EXPECT_LE(hi, 1.0f);
        EXPECT_FALSE(Get<Button>(std::string("hud/") + k.name).Interactable());
    }
}

TEST_F(UpgradeButtonTest, ShortOfCoinsDuringTheCoolDownNothingHappens) {
    SetPurse(9);
    Load();  // a fresh install: the first cool-down runs
    EXPECT_FALSE(Press("hud/speed"));
    Hud().onClickSpeed();  // even a press that reaches the handler
    EXPECT_EQ(Stats::Instance().speed(), 1);
    EXPECT_EQ(Bank::CoinsAmount(), 9);
    EXPECT_TRUE(Events("UPGRADE_BTN").empty());
}

TEST_F(UpgradeButtonTest, AFreshInstallOffersNoFreeUpgradeForTwoMinutes) {
    SetPurse(9);
    Load();
    EXPECT_NEAR(Stats::Instance().GetTimer(UpgradeButton::kRewardedTimer), 120, 1);
    for (int s = 0; s < 119; ++s) {
        Run(1);
        ASSERT_FALSE(AnyFree()) << "at " << s + 1 << " s";
        ExpectLooksFree("speed", false);
    }
    Run(2.5f);
    for (const Kind& k : kKinds) ExpectLooksFree(k.name, true);
}

TEST_F(UpgradeButtonTest, AnUnaffordableButtonIsFreeForFifteenSecondsThenRestsTenToTwenty) {
    CoolDownOver();
    SetPurse(9);
    Load();
    ExpectLooksFree("speed", true);
    // Lengths of the free windows and of the pauses between them, as the player sees them.
    std::vector<float> windows, pauses;
    bool free = true;
    float since = 0, maxScale = 0;
    for (float t = 0; t < 150; t += kDt) {
        Frame();
        maxScale = std::max(maxScale, Obj("hud/speed").LocalScale().x);
        const bool now = Upgrade("speed").CanBuyForAds();
        since += kDt;
        if (now == free) continue;
        if (now)
            ExpectLooksFree("speed", true);
        else
            ExpectLooksFree("speed", false);
        (free ? windows : pauses).push_back(since);
        free = now;
        since = 0;
    }
    ASSERT_GE(windows.size(), 3u);
    ASSERT_GE(pauses.size(), 3u);
    // The buttons refresh once a second, so each edge lands up to a second late.
    for (float w : windows) EXPECT_TRUE(w > 14.9f && w < 16.1f) << w;
    for (float p : pauses) EXPECT_TRUE(p > 8.9f && p < 21.1f) << p;
    // Each window that opens pulses the button.
    EXPECT_NEAR(maxScale, 1.15f, 0.01f);
}

TEST_F(UpgradeButtonTest, WithoutAVideoNoWindowOpensAndAFreePressChangesNothing) {
    CoolDownOver();
    SetPurse(9);
    ADs::SetDevelopmentMode(true, /*videoReady=*/false);
    Load();
    for (int s = 0; s < 40; ++s) {
        Run(1);
        ASSERT_FALSE(AnyFree());
    }
    // A window that opened while a video was ready, and a press once none can be shown.
    ADs::SetDevelopmentMode(true, true);
    Run(1.1f);
    ASSERT_TRUE(Upgrade("speed").CanBuyForAds());
    ADs::SetDevelopmentMode(true, false);
    EXPECT_TRUE(Press("hud/speed"));
    EXPECT_EQ(Stats::Instance().speed(), 1);
    EXPECT_EQ(Bank::CoinsAmount(), 9);
    EXPECT_TRUE(Events("REWARDED_OK").empty());
}

TEST_F(UpgradeButtonTest, AFreeUpgradeClosesEveryWindowForAMinute) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        NewGame();
        CoolDownOver();
        SetPurse(9);
        Load();
        ASSERT_TRUE(AnyFree());

        ASSERT_TRUE(Press(std::string("hud/") + k.name));
        EXPECT_EQ(Level(k), 2);
        EXPECT_EQ(Bank::CoinsAmount(), 9);
        const auto rewarded = Events("REWARDED_OK");
        ASSERT_EQ(rewarded.size(), 1u);
        EXPECT_EQ(Param(rewarded[0], "placement"), std::string("btn_") + k.name);
        EXPECT_EQ(Param(rewarded[0], "level"), std::to_string(Stats::Instance().level() + 1));
        EXPECT_EQ(Events("UPGRADE_BTN").size(), 1u);
        EXPECT_EQ(TextOf(std::string("hud/") + k.name + "/cost"), "20");
        // At once, not at the next refresh: no button offers a second free upgrade.
        for (const Kind& other : kKinds) ExpectLooksFree(other.name, false);
        EXPECT_NEAR(Stats::Instance().GetTimer(UpgradeButton::kRewardedTimer), 60, 1);

        for (int s = 0; s < 59; ++s) {
            Run(1);
            ASSERT_FALSE(AnyFree()) << "at " << s + 1 << " s";
        }
        Run(2.5f);
        EXPECT_TRUE(AnyFree());
    }
}

TEST_F(UpgradeButtonTest, AnOpenWindowPlaysTheVideoEvenWhenThePlayerCouldPay) {
    CoolDownOver();
    SetPurse(9);
    Load();
    ASSERT_TRUE(Upgrade("workers").CanBuyForAds());
    Bank::AddCoin(91);
    EXPECT_TRUE(Upgrade("workers").CanBuyForAds());
    EXPECT_TRUE(Get<Button>("hud/workers").Interactable());

    ASSERT_TRUE(Press("hud/workers"));
    EXPECT_EQ(Stats::Instance().workers(), 2);
    EXPECT_EQ(Bank::CoinsAmount(), 100);
    EXPECT_EQ(Events("REWARDED_OK").size(), 1u);
    // Affordable now and out of its window: the next press pays.
    EXPECT_FALSE(Upgrade("workers").CanBuyForAds());
    ASSERT_TRUE(Press("hud/workers"));
    EXPECT_EQ(Bank::CoinsAmount(), 80);
    EXPECT_EQ(Stats::Instance().workers(), 3);
}

}  // namespace
}  // namespace vb::test
