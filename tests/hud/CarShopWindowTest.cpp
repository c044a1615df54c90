// The car shop window: what is on sale, buying, the free-car spin, no video, and a restart that brings the
// bought cars back.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "CarShopWindowFixture.h"
#include "assets/AssetStore.h"
#include "camera/CameraController.h"
#include "game/Bank.h"
#include "game/Stats.h"
#include "gfx/AppLifecycle.h"
#include "render/Animator.h"
#include "sdk/AdMediation.h"
#include "services/ADs.h"
#include "services/AnalyticsSdks.h"
#include "services/CoreConfig.h"
#include "traffic/Crossroad.h"
#include "traffic/RoadProc.h"
#include "ui/Text.h"

namespace vb::test::carshop {
namespace {

TEST_F(CarShopWindowTest, CarsOnSaleFollowTheBalanceAndTheDealersUpgrades) {
    struct Case {
        const char* dealer;
        bool upgraded;
        int diamonds;
        std::vector<bool> onSale;
    };
    const Case cases[] = {
        {"dealer_a", false, 1000, {true, true, true, false}},  // the last car waits for the last variant
        {"dealer_a", true, 1000, {true, true, true, true}},
        {"dealer_b", false, 1000, {true, true, true, true}},  // no click target: everything on sale
        {"dealer_a", true, 60, {true, false, true, false}},
        {"dealer_a", false, 0, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dealer) + " with " + std::to_string(c.diamonds));
        ASSERT_NO_FATAL_FAILURE(Start());
        Bank::AddDiamonds(c.diamonds);
        if (c.upgraded) FinishUpgrades();
        Open(c.dealer);
        ASSERT_TRUE(Wnd().IsVisible());
        EXPECT_EQ(OnSale(), c.onSale);
        EXPECT_TRUE(Btn("free").Interactable());
    }
    // Prices on the labels; the last upgrade unlocks the rest at the next refresh.
    EXPECT_EQ(world->Find("ui/wnd_car/cars/car_3/price")->GetComponent<Text>()->GetText(), "200");
    Bank::AddDiamonds(1000);
    FinishUpgrades();
    EXPECT_FALSE(Car(3).Interactable());
    Run(1.1f);
    EXPECT_TRUE(Car(3).Interactable());
}

TEST_F(CarShopWindowTest, BuyingSpendsTheDiamondsSpawnsTheCarAndClosesTheWindow) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Bank::AddDiamonds(50);
    Btn("free").Object().SetLocalScale(Vec3(0.5f));
    const int restarts = world->Find("ui/wnd_car/free")->GetComponent<Animator>()->RestartCount();
    Open("dealer_a");
    EXPECT_EQ(Btn("free").Object().LocalScale(), Vec3(1));
    EXPECT_EQ(world->Find("ui/wnd_car/free")->GetComponent<Animator>()->RestartCount(), restarts + 1);
    CameraController& camera = *CameraController::Instance();
    EXPECT_TRUE(camera.IsBlockMoving());

    ASSERT_TRUE(Car(0).Click());
    EXPECT_EQ(Bank::DiamondsAmount(), 0);
    EXPECT_FALSE(Wnd().IsVisible());
    EXPECT_TRUE(SoundPlayed());
    ASSERT_EQ(Cars().size(), 1u);
    const vb::Car& car = *Cars()[0];
    EXPECT_EQ(car.Object().Name(), "car_1");
    EXPECT_EQ(car.Object().Parent(), world->Find("city"));
    EXPECT_EQ(car.NextCr(), world->Find("streets/s0/B")->GetComponent<vb::Crossroad>());
    EXPECT_EQ(Stored("dealer_a_1"), 1);
    // After closing, the camera stays on the new car for a while.
    EXPECT_TRUE(camera.IsBlockMoving());
    Run(4.1f);
    EXPECT_FALSE(camera.IsBlockMoving());

    // Short of diamonds, or a car that is still locked: a press that gets through buys nothing.
    Open("dealer_a");
    EXPECT_FALSE(Car(1).Click());
    Shop(1).BuyCar();
    Bank::AddDiamonds(1000);
    Wnd().CheckButtons();
    Shop(3).BuyCar();
    EXPECT_EQ(Bank::DiamondsAmount(), 1000);
    EXPECT_EQ(Cars().size(), 1u);
    EXPECT_TRUE(Wnd().IsVisible());
    EXPECT_TRUE(Btn("close").Click());
    EXPECT_FALSE(Wnd().IsVisible());
}

TEST_F(CarShopWindowTest, TheFreeCarIsWonBySpinningOverTheRow) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Bank::AddDiamonds(40);
    Open("dealer_a");
    const double t0 = world->Time().time();
    ASSERT_TRUE(Btn("free").Click());
    const auto& events = AnalyticsSdks::Instance().EngineEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "REWARDED_OK");
    EXPECT_EQ(*FindEventParam(events.back().params, "placement"), EventValue("car_shop"));
    EXPECT_NEAR(Stats::Instance().GetTimer("rewarded_car"), 30, 1);
    EXPECT_TRUE(Wnd().m_isBussy);
    EXPECT_EQ(OnSale(), std::vector<bool>(4, false));
    EXPECT_FALSE(Btn("free").Interactable());
    EXPECT_TRUE(Btn("close").Click());
    EXPECT_TRUE(Wnd().IsVisible());  // no closing while the spin runs

    // Eight steps, each 0.01 s longer than the one before, one car lit at each.
    int won = -1;
    double at = 0;
    for (int step = 0; step < 8; ++step) {
        RunTo(t0, at + 0.03);
        const std::vector<int> lit = Lit();
        ASSERT_EQ(lit.size(), 1u) << "step " << step;
        won = lit[0];
        at += 0.21 + 0.01 * step;
    }
    // Then the won car blinks: on, off, on, off, on, off.
    for (int blink = 0; blink < 6; ++blink) {
        RunTo(t0, at + 0.04 + 0.2 * blink);
        EXPECT_EQ(Lit(), blink % 2 == 0 ? std::vector<int>{won} : std::vector<int>{}) << "blink " << blink;
    }
    RunTo(t0, 3.3);
    EXPECT_TRUE(Wnd().IsVisible());
    EXPECT_TRUE(Cars().empty());
    RunTo(t0, 3.45);
    EXPECT_FALSE(Wnd().IsVisible());
    EXPECT_FALSE(Wnd().m_isBussy);
    ASSERT_EQ(Cars().size(), 1u);
    const int tpl = kRow[static_cast<size_t>(won)].index;
    EXPECT_EQ(Cars()[0]->Object().Name(), "car_" + std::to_string(tpl));
    EXPECT_EQ(Stored("dealer_a_" + std::to_string(tpl)), 1);
    EXPECT_EQ(Bank::DiamondsAmount(), 40);
    EXPECT_TRUE(SoundPlayed());
}

// The desktop ad network's own timings: the video plays for seconds and its reward comes after the
// player closed it; meanwhile the car shop was closed. What was watched for is still given.
TEST_F(CarShopWindowTest, AVideoThatEndsAfterTheShopClosedStillGivesTheCar) {
    for (bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "the window is gone" : "the window is closed");
        TempFolder saves;
        std::filesystem::copy_file(AssetStore().Root() / CoreConfig::kAssetPath,
                                   saves / CoreConfig::kFileName);
        ASSERT_NO_FATAL_FAILURE(Start(kRow, &saves, /*adNetwork=*/true));
        for (int i = 0; i < 10000 && !ADs::HasRewardedVideo(); ++i) Frames(1);
        ASSERT_TRUE(ADs::HasRewardedVideo());
        Open("dealer_a");
        ASSERT_TRUE(Btn("free").Click());
        ASSERT_TRUE(AdMediation::Instance().IsShowing());
        const double playing = *AdMediation::Instance().SecondsToPlay();
        EXPECT_GT(playing, 5);
        Run(1);
        if (destroyed) {
            world->Destroy(world->Find("ui/wnd_car"));
        } else {
            ASSERT_TRUE(Btn("close").Click());
            EXPECT_FALSE(Wnd().IsVisible());
        }
        while (AdMediation::Instance().IsShowing() && world->Time().realtimeSinceStartup() < 60) Frames(10);
        EXPECT_GT(world->Time().realtimeSinceStartup(), playing);
        Run(0.5f);
        ASSERT_EQ(Cars().size(), 1u);
        EXPECT_EQ(Stored("dealer_a_" + Cars()[0]->Object().Name().substr(4)), 1);
    }
}

// The car is won when the video is granted; closing the shop or leaving the app during the spin does not
// take it away.
TEST_F(CarShopWindowTest, TheWonCarComesWhenTheSpinIsCutShort) {
    for (bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "the app quits" : "the window is closed");
        ASSERT_NO_FATAL_FAILURE(Start());
        Open("dealer_a");
        ASSERT_TRUE(Btn("free").Click());
        Run(1);
        ASSERT_TRUE(Cars().empty());
        if (quit)
            world->Service<AppLifecycleHub>().NotifyQuit();
        else
            Wnd().Hide();
        ASSERT_EQ(Cars().size(), 1u);
        Run(3);
        EXPECT_EQ(Cars().size(), 1u) << "and only one";
    }
}

TEST_F(CarShopWindowTest, WithoutAVideoNothingHappens) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ADs::SetDevelopmentMode(true, /*videoReady=*/false);
    Open("dealer_a");
    EXPECT_TRUE(Btn("free").Click());
    Run(4);
    EXPECT_TRUE(Wnd().IsVisible());
    EXPECT_FALSE(Wnd().m_isBussy);
    EXPECT_TRUE(Cars().empty());
    EXPECT_FALSE(Stats::Instance().HasTimerExist("rewarded_car"));
    EXPECT_TRUE(AnalyticsSdks::Instance().EngineEvents().empty());
}

TEST_F(CarShopWindowTest, ARowOfOneCarStillGivesTheFreeCar) {
    ASSERT_NO_FATAL_FAILURE(Start({{2, 30}}));
    Open("dealer_b");
    ASSERT_TRUE(Btn("free").Click());
    Run(3.5f);
    ASSERT_EQ(Cars().size(), 1u);
    EXPECT_EQ(Cars()[0]->Object().Name(), "car_2");
    EXPECT_EQ(Stored("dealer_b_2"), 1);
}

TEST_F(CarShopWindowTest, BoughtCarsAndTheFreeCarTimerSurviveARestart) {
    TempFolder saves;
    ASSERT_NO_FATAL_FAILURE(Start(kRow, &saves));
    PrefStore::Instance().SetInt(RoadProc::kRoadIndexKey, 1);  // the street is open
    PrefStore::Instance().Save();
    Bank::AddDiamonds(100);
    Open("dealer_a");
    ASSERT_TRUE(Car(1).Click());
    Open("dealer_b");
    ASSERT_TRUE(Btn("free").Click());
    Run(3.5f);
    ASSERT_EQ(Cars().size(), 2u);
    const std::string won = Cars()[1]->Object().Name();
    EXPECT_EQ(Stored("dealer_b_" + won.substr(4)), 1);

    now = AddSeconds(now, 5);
    ASSERT_NO_FATAL_FAILURE(Start(kRow, &saves));
    world->Find("roads")->GetComponent<RoadProc>()->ResetScene();
    std::vector<std::string> names;
    for (const vb::Car* car : Cars()) names.push_back(car->Object().Name());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"car_2", won};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(Bank::DiamondsAmount(), 0);
    // The free car waits for its timer, which ran on while the game was away.
    Open("dealer_a");
    EXPECT_FALSE(Btn("free").Interactable());
    now = AddSeconds(now, 26);
    Run(1.1f);
    EXPECT_TRUE(Btn("free").Interactable());

    std::ifstream in(saves.Path() / AnalyticsSdks::kEventFile);
    int watched = 0;
    for (std::string line; std::getline(in, line);) {
        const auto event = nlohmann::json::parse(line);
        if (event["channel"] == "funnel" && event["event"] == "video_ads_watch" &&
            event["params"]["placement"] == "car_shop" && event["params"]["ad_type"] == "rewarded")
            ++watched;
    }
    EXPECT_EQ(watched, 1);
}

}  // namespace
}  // namespace vb::test::carshop
