// The main HUD: counters, labels and buttons as the flow drives them, the settings switches, the
// doubled-bricks booster with its saved timers, and the booster panel.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameUIFixture.h"
#include "browser/Browser.h"
#include "crew/WorkersHeap.h"
#include "game/Bank.h"
#include "game/GameKeys.h"
#include "game/RemoteSettings.h"
#include "game/Stats.h"
#include "haptics/Haptics.h"
#include "services/ADs.h"
#include "services/CoreConfig.h"
#include "services/SoundsMan.h"
#include "ui/BoosterPanel.h"
#include "ui/Image.h"
#include "ui/Toggle.h"

namespace vb::test {
namespace {

// Plays the HUD scene in 0.05 s frames and compares its widgets with the balances, stored settings
// and booster timers behind them. Starting state goes into Stats, the ads or the remote settings
// before Load, because the HUD and its buttons read it as they start. After that a test presses
// scene buttons or makes the calls the game flow makes. Run moves the game and device clocks
// together, while clock.Advance moves the device clock alone, which skips long waits without
// frames. A restart is a second NewGame on the same folder.
class GameUITest : public HudTest {
protected:
    BtnBricksX2& X2() const { return Get<BtnBricksX2>("hud/x2"); }
    bool X2Shown() const { return Obj("hud/x2").ActiveSelf(); }
    // The coin counter's values over the next `seconds`.
    std::vector<std::string> CoinTexts(float seconds) {
        std::vector<std::string> seen;
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
            Frame();
            seen.push_back(TextOf("hud/coins"));
        }
        return seen;
    }
};

TEST_F(GameUITest, TheFlowsCallsShowOnTheWidgets) {
    Load();
    Hud().UpdateLevel(7);
    EXPECT_EQ(TextOf("hud/level"), "Building 7");
    EXPECT_EQ(Hud().LevelText(), "Building 7");
    Hud().UpdateLevelBar(0.4f);
    EXPECT_FLOAT_EQ(Get<Image>("hud/bar").FillAmount(), 0.4f);
    EXPECT_FLOAT_EQ(Hud().LevelBar(), 0.4f);
    EXPECT_EQ(TextOf("hud/score"), "0");

    for (bool show : {true, false}) {
        Hud().UpdateNextUb(show);
        Hud().ShowCurrentObjBtn(show);
        EXPECT_EQ(Obj("hud/nextUb").ActiveSelf(), show);
        EXPECT_EQ(Obj("hud/curObj").ActiveSelf(), show);
        EXPECT_EQ(Hud().NextUbVisible(), show);
        EXPECT_EQ(Hud().CurrentObjBtnVisible(), show);
    }
    // The settings button opens and closes its panel.
    EXPECT_TRUE(Press("hud/btnSettings"));
    EXPECT_TRUE(Obj("hud/settings").ActiveSelf());
    EXPECT_TRUE(Press("hud/btnSettings"));
    EXPECT_FALSE(Obj("hud/settings").ActiveSelf());
}

TEST_F(GameUITest, AHudWithoutWidgetsShowsNothingAndEveryHandlerIsSafe) {
    Load(R"({ "objects": [ { "name": "hud", "components": [ { "type": "GameUI" } ] } ] })");
    Run(1.5f);  // its start and a few button refreshes, with no buttons
    Hud().UpdateLevel(3);
    Hud().UpdateLevelBar(0.25f);
    Hud().UpdateNextUb(true);
    Hud().EnableBooster();
    EXPECT_EQ(Hud().LevelText(), "");
    EXPECT_FLOAT_EQ(Hud().LevelBar(), 0);
    EXPECT_FALSE(Hud().NextUbVisible());
    EXPECT_FALSE(Hud().BoosterVisible());
    Bank::AddCoin(5);
    // Every widget field of this HUD is unset, so a handler that used one without checking would
    // crash here.
    for (auto handler : {&GameUI::OnClickNextUb, &GameUI::OnClickToCurBuildind, &GameUI::onClickSettings,
                         &GameUI::onClickMute, &GameUI::onClickVibro, &GameUI::onClickSpeed,
                         &GameUI::onClickWorkers, &GameUI::onClickStrength, &GameUI::onBuildingComplete})
        (Hud().*handler)();
    Run(0.5f);
    EXPECT_EQ(Stats::Instance().speed(), 1);  // no button, so never a free window: 5 coins do not pay 10
    EXPECT_EQ(Stats::Instance().workers(), 1);
}

TEST_F(GameUITest, TheRoadButtonIsUpAfterARestartExactlyWhileItsFlagIsStored) {
    TempFolder save;
    for (bool stored : {true, false}) {
        SCOPED_TRACE(stored);
        NewGame(save.Path());
        if (stored)
            PrefStore::Instance().SetInt(kRoadButtonKey, 1);
        else
            PrefStore::Instance().DeleteKey(kRoadButtonKey);
        // The flag has to be on disk before the second NewGame reopens the folder. Both passes
        // share that folder, so the second one must delete the key the first one stored.
        PrefStore::Instance().Save();
        NewGame(save.Path());  // the restart
        Load();
        EXPECT_EQ(Obj("hud/road").ActiveSelf(), stored);
        EXPECT_EQ(Hud().RoadBtnVisible(), stored);
    }
}

TEST_F(GameUITest, CountersCountToTheBalanceInWholeNumbers) {
    Load();
    Bank::AddCoin(50);
    std::vector<std::string> seen = CoinTexts(0.4f);
    EXPECT_EQ(seen.back(), "50");
    // Some frame has to show a value between 0 and 50, so a counter that jumped straight to the
    // balance fails. The digit check after it rules out an empty text, a minus sign and a decimal
    // point.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](auto& t) { return t != "0" && t != "50"; }));
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](auto& t) {
        return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    }));
    ASSERT_TRUE(Bank::SpendCoins(20));
    EXPECT_EQ(CoinTexts(0.4f).back(), "30");
    Bank::AddDiamonds(4);
    Run(0.4f);
    EXPECT_EQ(TextOf("hud/diamonds"), "4");
}

TEST_F(GameUITest, TwoAdditionsWithinAPulsePulseTheIconOnce) {
    Load();
    SceneObject& icon = Obj("hud/coinIcon");
    int peaks = 0;
    bool up = false;
    // Counts rising edges: a frame above 1.1 scores only if the one before was not. `up` lives
    // outside the lambda, so a pulse that spans two watch calls still counts once.
    auto watch = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
            Frame();
            const bool high = icon.LocalScale().x > 1.1f;
            if (high && !up) ++peaks;
            up = high;
        }
    };
    Bank::AddCoin(1);
    // Two frames, so the second coin arrives while the first pulse is still running.
    watch(0.1f);
    Bank::AddCoin(1);
    watch(0.4f);
    EXPECT_EQ(peaks, 1);
    EXPECT_FLOAT_EQ(icon.LocalScale().x, 1.0f);
    Bank::AddCoin(1);  // once the pulse is over, the next addition pulses again
    watch(0.4f);
    EXPECT_EQ(peaks, 2);
}

TEST_F(GameUITest, TheSwitchesStoreTheirStateAndApplyIt) {
    Load();
    Obj("hud/settings").SetActive(true);
    Toggle& sfx = Get<Toggle>("hud/settings/sfx");
    Toggle& vibro = Get<Toggle>("hud/settings/vibro");
    // A click flips a switch, so the first pass turns both on and the second turns both off. The
    // switches mean mute, hence haptics are enabled exactly when vibro is off.
    for (bool on : {true, false}) {
        ASSERT_TRUE(sfx.Click());
        EXPECT_EQ(Stats::Instance().muteSFX(), on);
        EXPECT_EQ(SoundsMan::IsMuted(), on);
        ASSERT_TRUE(vibro.Click());
        EXPECT_EQ(Stats::Instance().muteVibro(), on);
        EXPECT_EQ(world->Service<Haptics>().IsEnabled(), !on);
    }
    // A start mirrors the stored switches and applies them.
    NewGame();
    // Only the sound switch is stored as muted, and before Load, so the two toggles must come up
    // different without a press.
    Stats::Instance().SetMuteSFX(true);
    Load();
    EXPECT_TRUE(Get<Toggle>("hud/settings/sfx").IsOn());
    EXPECT_FALSE(Get<Toggle>("hud/settings/vibro").IsOn());
    EXPECT_TRUE(SoundsMan::IsMuted());
}

TEST_F(GameUITest, TheRateButtonOpensTheStorePageWithoutARatingWindow) {
    Load();
    Hud().onClickRateUS();
    const DesktopBrowser* desktop = Browser::Instance().Desktop();
    ASSERT_NE(desktop, nullptr);
    ASSERT_EQ(desktop->Record().size(), 1u);
    EXPECT_EQ(desktop->Record()[0], CoreConfig::GetMyURL());
}

TEST_F(GameUITest, TheBoosterPanelShowsTheCrewsBoosterRunningOut) {
    Load();
    // A crew without truck or workers (it logs that) is enough for its booster.
    WorkersHeap& crew = world->CreateObject("crew").AddComponent<WorkersHeap>();
    Frame();
    Hud().EnableBooster();
    EXPECT_TRUE(Obj("hud/booster").ActiveSelf());
    EXPECT_TRUE(Hud().BoosterVisible());
    // The booster lasts 3 s: after 1.5 s half is left, and the 0.05 tolerance is worth three
    // frames (0.15 s of 3 s). The further 2 s pass its end, where the fill must be exactly zero.
    crew.IncreaseSpeed(3);
    Run(1.5f);
    EXPECT_NEAR(Get<Image>("hud/booster/fill").FillAmount(), 0.5f, 0.05f);
    Run(2);
    EXPECT_FLOAT_EQ(Get<Image>("hud/booster/fill").FillAmount(), 0.0f);
    Hud().DisableBooster();
    EXPECT_FALSE(Obj("hud/booster").ActiveSelf());
    EXPECT_FALSE(Hud().BoosterVisible());
}

TEST_F(GameUITest, AWatchDoublesDeliveriesForFiveMinutesAndRestsTheOfferForTwenty) {
    Stats& stats = Stats::Instance();
    stats.SetLevel(24);
    Load();
    ASSERT_TRUE(X2Shown());
    EXPECT_FALSE(stats.bricksX2());

    ASSERT_TRUE(Press("hud/x2"));
    // The reward arrives within the press, with no frame run in between. The level it reports is
    // the stored 24 plus one.
    const auto rewarded = Events("REWARDED_OK");
    ASSERT_EQ(rewarded.size(), 1u);
    EXPECT_EQ(Param(rewarded[0], "placement"), "bricks_x2");
    EXPECT_EQ(Param(rewarded[0], "level"), "25");
    EXPECT_TRUE(stats.bricksX2());
    EXPECT_TRUE(Obj("hud/x2/timer").ActiveSelf());
    EXPECT_FALSE(Obj("hud/x2/offer").ActiveSelf());
    EXPECT_TRUE(TextOf("hud/x2/timer") == "05:00" || TextOf("hud/x2/timer") == "04:59")
        << TextOf("hud/x2/timer");
    Run(10);
    EXPECT_TRUE(TextOf("hud/x2/timer") == "04:50" || TextOf("hud/x2/timer") == "04:49")
        << TextOf("hud/x2/timer");
    ASSERT_TRUE(Press("hud/x2"));  // a running booster is not bought twice
    EXPECT_EQ(Events("REWARDED_OK").size(), 1u);

    // 10 + 289 = 299 s of the 300 s booster have passed, so it still doubles; two more seconds
    // make 301 and end it.
    Run(289);
    EXPECT_TRUE(stats.bricksX2());
    Run(2);
    EXPECT_FALSE(X2Shown());
    EXPECT_FALSE(stats.bricksX2());
    // The offer rests until twenty minutes after the watch.
    clock.Advance(1200 - 301 - 2);
    // The skip of 897 s brings the device clock to 1198 s after the watch, still inside the rest;
    // 3 s more make 1201 and end it. No frames run here, so the offer is looked at again only
    // through onBuildingComplete.
    Hud().onBuildingComplete();
    EXPECT_FALSE(X2Shown());
    clock.Advance(3);
    Hud().onBuildingComplete();
    EXPECT_TRUE(X2Shown());
    EXPECT_TRUE(Obj("hud/x2/offer").ActiveSelf());
}

TEST_F(GameUITest, ARestartDuringABoosterKeepsDoublingAndShowsTheTimeLeft) {
    TempFolder save;
    NewGame(save.Path());
    Stats::Instance().SetLevel(24);
    Load();
    ASSERT_TRUE(Press("hud/x2"));
    Run(100);
    // The test makes no save of its own, so the running booster must already have reached the
    // folder during play.
    NewGame(save.Path());
    clock.Advance(5);  // time away
    Load();
    EXPECT_TRUE(Stats::Instance().bricksX2());
    EXPECT_TRUE(X2Shown());
    EXPECT_TRUE(Obj("hud/x2/timer").ActiveSelf());
    // 300 - 100 - 5 leaves 195 s, or 03:15; the first frame in Load may already take it to 03:14.
    // The 196 s run afterwards outlast it.
    EXPECT_TRUE(TextOf("hud/x2/timer") == "03:15" || TextOf("hud/x2/timer") == "03:14")
        << TextOf("hud/x2/timer");
    Run(196);
    EXPECT_FALSE(X2Shown());
    EXPECT_FALSE(Stats::Instance().bricksX2());
}

// One row of the offer table. The name becomes part of the test's name, so it must be unique and
// free of spaces and dashes.
struct OfferCase {
    const char* name;
    int level;
    int watched;  // rewarded videos watched so far
    bool video;
    const char* remote;  // remote settings
    bool offered;
};

class X2OfferTest : public GameUITest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(X2OfferTest, IsMadeFromLevel24ToPlayersWhoWatchedFewVideos) {
    const OfferCase& c = GetParam();
    Stats& stats = Stats::Instance();
    stats.SetLevel(c.level);
    stats.SetParam(BtnBricksX2::kRewardedCountParam, c.watched);
    ADs::SetDevelopmentMode(true, c.video);
    RemoteSettings::Instance().Apply(c.remote, "test");
    Load();
    EXPECT_EQ(X2Shown(), c.offered);
    if (c.offered) {
        EXPECT_TRUE(Obj("hud/x2/offer").ActiveSelf());
        EXPECT_FALSE(Obj("hud/x2/timer").ActiveSelf());
    }
    // A finished building offers it on the same terms.
    X2().Show(false);
    // The button was hidden by hand just before, so being up again can only be the work of
    // onBuildingComplete.
    Hud().onBuildingComplete();
    EXPECT_EQ(X2Shown(), c.offered);
    EXPECT_FALSE(stats.bricksX2());
}

// Rows sit on both sides of a limit: level 23 fails and 24 passes, three watched videos pass and
// four fail. Remote rows move the limits: a level of 10 lets level 10 in, and a rewards value of 5
// lets four watched videos through. A day value of 1 withholds an offer that level and videos
// would allow.
INSTANTIATE_TEST_SUITE_P(
    Cases, X2OfferTest,
    ::testing::Values(OfferCase{"level23", 23, 0, true, "{}", false},
                      OfferCase{"level24", 24, 0, true, "{}", true},
                      OfferCase{"threeWatched", 30, 3, true, "{}", true},
                      OfferCase{"fourWatched", 30, 4, true, "{}", false},
                      OfferCase{"noVideo", 30, 0, false, "{}", false},
                      OfferCase{"remoteLevel", 10, 0, true, R"({"x2_btn_level": 10})", true},
                      OfferCase{"remoteRewards", 30, 4, true, R"({"x2_btn_rewards": 5})", true},
                      OfferCase{"remoteDay", 30, 0, true, R"({"x2_btn_day": 1})", false}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace vb::test
