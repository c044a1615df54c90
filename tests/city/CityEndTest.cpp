// The end of the shipped city, played through the input: the last building finished, its reward
// collected and its road button pressed; then nothing is offered that can no longer help (crew upgrades,
// the speed booster, doubled bricks), the HUD keeps the last building, and a restart finds the finished
// city as it was left, with its crew parked and every coin. And a crew upgrade stops at its top level.
#include <gtest/gtest.h>

#include "ShippedCity.h"
#include "crew/Worker.h"
#include "crew/WorkersHeap.h"
#include "game/Bank.h"
#include "game/GameKeys.h"
#include "game/GameProc.h"
#include "game/Stats.h"
#include "navigation/NavAgent.h"
#include "prefs/PrefStore.h"
#include "scene/SceneObject.h"
#include "services/ADs.h"
#include "ui/Button.h"
#include "ui/GameUI.h"
#include "ui/Text.h"
#include "ui/UpgradeButton.h"

namespace vb::test {
namespace {

constexpr const char* kCrewButtons[] = {"hud/canvas/bottom/speed", "hud/canvas/bottom/workers",
                                        "hud/canvas/bottom/strength"};
constexpr const char* kSpeedBoost = "hud/canvas/bottom/speed_boost/button";
constexpr const char* kX2 = "hud/canvas/bottom/x2";
constexpr const char* kCrosshair = "hud/canvas/bottom/current";

bool RunUntil(ShippedCity& city, float seconds, const std::function<bool()>& done) {
    for (float t = 0; t < seconds; t += ShippedCity::kFrame) {
        if (done()) return true;
        city.Frames(1);
    }
    return done();
}

GameUI& Hud(ShippedCity& city) {
    return city.Get<GameUI>("hud");
}

int CityBuildings() {
    return static_cast<int>(GameProc::Instance()->m_listObjs.size());
}

// No crew upgrade can be had: every button is shut with `caption` in place of its price, offers no video,
// and a press on it changes nothing.
void ExpectCrewShut(ShippedCity& city, const std::string& caption, const char* when) {
    Stats& stats = Stats::Instance();
    const int levels[] = {stats.speed(), stats.workers(), stats.strength()};
    const size_t crew = WorkersHeap::Instance()->m_workers.size();
    const int coins = Bank::CoinsAmount();
    for (const char* path : kCrewButtons) {
        const UpgradeButton& button = city.Get<UpgradeButton>(path);
        EXPECT_FALSE(city.Get<Button>(path).IsInteractable()) << path << ", " << when;
        EXPECT_FALSE(button.m_freeText.get()->ActiveSelf()) << path << ", " << when;
        EXPECT_EQ(button.m_costText.get()->GetText(), caption) << path << ", " << when;
        ASSERT_TRUE(city.Press(path)) << path;
    }
    city.Run(ShippedCity::kFrame * 10);
    EXPECT_EQ(stats.speed(), levels[0]) << when;
    EXPECT_EQ(stats.workers(), levels[1]) << when;
    EXPECT_EQ(stats.strength(), levels[2]) << when;
    EXPECT_EQ(WorkersHeap::Instance()->m_workers.size(), crew) << when;
    EXPECT_EQ(Bank::CoinsAmount(), coins) << when;
}

// The free windows open for an unaffordable button once the shared cool-down is over and a video is
// ready; this lets them, as two minutes of play would.
void LetFreeUpgradesOpen(ShippedCity& city) {
    Stats::Instance().SetTimer(UpgradeButton::kRewardedTimer, 0);
    ASSERT_TRUE(RunUntil(city, 10, [] { return ADs::HasRewardedVideo(); }));
    city.Run(2.5f);  // the buttons look again every second
}

TEST(CityEnd, TheLastBuildingLeavesAFinishedCityAtRestAndARestartFindsItSo) {
    TempFolder save;
    int coins = 0, diamonds = 0, buildings = 0;
    const std::string lastTitle = "Building ";
    {
        ShippedCity::WriteStage(save.Path(), 43, /*bricksLeft=*/1);
        ShippedCity city(save.Path());
        ASSERT_TRUE(city.Loaded());
        buildings = CityBuildings();
        ASSERT_EQ(buildings, 44) << "the test expects the shipped city of 44 buildings";
        // The stadium lacks one brick; at this level the doubled bricks would be offered at its completion.
        ASSERT_TRUE(RunUntil(city, 120, [] { return PrefStore::Instance().HasKey(kRoadButtonKey); }));
        ASSERT_TRUE(GameProc::Instance()->CityFinished());
        ASSERT_TRUE(RunUntil(city, 4, [&] { return city.Obj("hud/canvas/wnd_win").ActiveSelf(); }));
        city.Run(0.5f);
        ASSERT_TRUE(city.Press("hud/canvas/wnd_win/card/get"));
        city.Run(1.5f);
        // The rating window may come first; the player answers it later.
        if (city.Obj("hud/canvas/wnd_rate").ActiveSelf()) {
            ASSERT_TRUE(city.Press("hud/canvas/wnd_rate/card/close"));
        }
        ASSERT_TRUE(
            RunUntil(city, 3, [&] { return city.Obj("hud/canvas/bottom/road").ActiveInHierarchy(); }));
        ASSERT_TRUE(city.Press("hud/canvas/bottom/road"));
        city.Run(1);

        EXPECT_FALSE(PrefStore::Instance().HasKey(kRoadButtonKey));
        EXPECT_EQ(Hud(city).LevelText(), lastTitle + std::to_string(buildings));
        EXPECT_FLOAT_EQ(Hud(city).LevelBar(), 1.0f);
        EXPECT_TRUE(WorkersHeap::Instance()->m_stopBuilding);
        LetFreeUpgradesOpen(city);
        EXPECT_FALSE(city.Obj(kSpeedBoost).ActiveSelf()) << "a parked crew has nowhere to hurry to";
        EXPECT_FALSE(city.Obj(kX2).ActiveSelf()) << "doubled bricks for a finished city";
        ExpectCrewShut(city, GameUI::kCityDoneCaption, "the city just finished");
        coins = Bank::CoinsAmount();
        diamonds = Bank::DiamondsAmount();
        city.Leave();
    }
    ShippedCity city(save.Path());
    ASSERT_TRUE(city.Loaded());
    city.Run(3);
    EXPECT_EQ(Bank::CoinsAmount(), coins);
    EXPECT_EQ(Bank::DiamondsAmount(), diamonds);
    EXPECT_EQ(Hud(city).LevelText(), lastTitle + std::to_string(buildings));
    EXPECT_FLOAT_EQ(Hud(city).LevelBar(), 1.0f);
    EXPECT_EQ(GameProc::Instance()->CurrObj(), &city.Obj("buildings/b43_stadium"));
    // The camera looks at the last building, so the way back to it is not offered.
    EXPECT_FALSE(city.Obj(kCrosshair).ActiveSelf());
    // The crew is there, as many as its level, parked.
    const WorkersHeap& crew = *WorkersHeap::Instance();
    EXPECT_EQ(static_cast<int>(crew.m_workers.size()), Stats::Instance().workers());
    EXPECT_TRUE(crew.m_stopBuilding);
    LetFreeUpgradesOpen(city);
    EXPECT_FALSE(city.Obj(kSpeedBoost).ActiveSelf());
    ExpectCrewShut(city, GameUI::kCityDoneCaption, "after a restart");
}

// A workers upgrade bought to the top level: the crew gains its last worker, and from then on the button
// says so and neither sells nor gives away another.
TEST(CityEnd, ACrewUpgradeStopsAtItsTopLevel) {
    TempFolder save;
    ShippedCity::WriteStage(save.Path(), 5);
    {
        World world;
        PrefStore& store = world.Service<PrefStore>();
        ASSERT_TRUE(store.Open(save.Path()));
        store.SetInt("curr_speed", Stats::kMaxCrewLevel);
        store.SetInt("curr_strength", Stats::kMaxCrewLevel);
        store.SetInt("curr_workers", Stats::kMaxCrewLevel - 1);
        ASSERT_TRUE(store.Save());
    }
    ShippedCity city(save.Path());
    ASSERT_TRUE(city.Loaded());
    city.Run(1.5f);
    const char* workers = "hud/canvas/bottom/workers";
    const size_t crew = WorkersHeap::Instance()->m_workers.size();
    ASSERT_EQ(static_cast<int>(crew), Stats::kMaxCrewLevel - 1);
    Bank::AddCoin(city.Get<UpgradeButton>(workers).m_cost);
    city.Run(1.5f);
    ASSERT_TRUE(city.Get<Button>(workers).IsInteractable());
    ASSERT_TRUE(city.Press(workers));
    city.Run(0.5f);
    EXPECT_EQ(Stats::Instance().workers(), Stats::kMaxCrewLevel);
    EXPECT_EQ(WorkersHeap::Instance()->m_workers.size(), crew + 1);
    // The crowd of the city walks the biggest crew: every worker has its place in it.
    for (const Ref<Worker>& w : WorkersHeap::Instance()->m_workers) {
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->Object().GetComponent<NavAgent>()->isOnNavMesh()) << w->Object().Path();
    }

    Bank::AddCoin(10'000'000);
    LetFreeUpgradesOpen(city);
    ExpectCrewShut(city, GameUI::kTopLevelCaption, "at the top level, rich");
    Bank::SpendCoins(Bank::CoinsAmount());
    LetFreeUpgradesOpen(city);
    ExpectCrewShut(city, GameUI::kTopLevelCaption, "at the top level, poor");
}

}  // namespace
}  // namespace vb::test
