// The HUD's offers and windows on the shipped city, pressed through the input as a player presses them,
// with the desktop ad network behind the adverts: the doubled-bricks and speed boosters, an event bought
// for its price, and the rating window, which needs a star and never has a window opened over it.
#include <gtest/gtest.h>

#include "ShippedCity.h"
#include "crew/WorkersHeap.h"
#include "game/Bank.h"
#include "game/GameKeys.h"
#include "game/Stats.h"
#include "prefs/PrefStore.h"
#include "scene/SceneObject.h"
#include "services/ADs.h"
#include "services/AnalyticsSdks.h"
#include "ui/BtnBricksX2.h"
#include "ui/BuildEvent.h"
#include "ui/Button.h"

namespace vb::test {
namespace {

constexpr float kWatch = 17;  // s: a rewarded video of the desktop network plays 15 s, then it closes

std::vector<EventParams> Events(std::string_view name) {
    std::vector<EventParams> out;
    for (const auto& e : AnalyticsSdks::Instance().EngineEvents())
        if (e.name == name) out.push_back(e.params);
    return out;
}

int IntParam(const EventParams& params, std::string_view name) {
    const EventValue* v = FindEventParam(params, name);
    return v ? v->AsInt() : -999;
}

// Runs until `done` holds, at most `seconds`.
bool RunUntil(ShippedCity& city, float seconds, const std::function<bool()>& done) {
    for (float t = 0; t < seconds; t += ShippedCity::kFrame) {
        if (done()) return true;
        city.Frames(1);
    }
    return done();
}

TEST(CityHud, TheDoubledBricksOfferAppearsOnceTheFirstVideoHasLoaded) {
    TempFolder save;
    ShippedCity::WriteStage(save.Path(), 24);  // the offer is made from level 24 on
    ShippedCity city(save.Path());
    ASSERT_TRUE(city.Loaded());
    const char* x2 = "hud/canvas/bottom/x2";
    // The network has not loaded a video when the HUD starts.
    EXPECT_FALSE(ADs::HasRewardedVideo());
    EXPECT_FALSE(city.Obj(x2).ActiveSelf());
    ASSERT_TRUE(RunUntil(city, 5, [] { return ADs::HasRewardedVideo(); }));
    city.Run(1.1f);
    ASSERT_TRUE(city.Obj(x2).ActiveSelf());
    ASSERT_TRUE(city.Press(x2));
    city.Run(kWatch);
    EXPECT_TRUE(city.Get<BtnBricksX2>(x2).IsBoosterRunning());
    EXPECT_TRUE(Stats::Instance().bricksX2());
    EXPECT_TRUE(city.Obj(x2 + std::string("/timer")).ActiveSelf());
}

// An offer that lapsed and is made again at the next building lapses again once it may no longer be
// made; the count of videos watched stands in for the player's watching elsewhere.
TEST(CityHud, TheDoubledBricksOfferLapsesEachTimeItIsMade) {
    TempFolder save;
    ShippedCity::WriteStage(save.Path(), 24, /*bricksLeft=*/1);
    ShippedCity city(save.Path());
    ASSERT_TRUE(city.Loaded());
    const char* x2 = "hud/canvas/bottom/x2";
    Stats& stats = Stats::Instance();
    const auto watched = [&](int videos) { stats.SetParam(BtnBricksX2::kRewardedCountParam, videos); };
    ASSERT_TRUE(RunUntil(city, 5, [&] { return city.Obj(x2).ActiveSelf(); }));
    watched(BtnBricksX2::kDefaultRewards + 1);
    city.Run(1.5f);
    ASSERT_FALSE(city.Obj(x2).ActiveSelf());
    watched(0);
    ASSERT_TRUE(RunUntil(city, 120, [] { return PrefStore::Instance().HasKey(kRoadButtonKey); }));
    ASSERT_TRUE(RunUntil(city, 5, [&] { return city.Obj(x2).ActiveSelf(); })) << "made again at completion";
    watched(BtnBricksX2::kDefaultRewards + 1);
    city.Run(1.5f);
    EXPECT_FALSE(city.Obj(x2).ActiveSelf());
}

TEST(CityHud, TheSpeedBoosterIsARewardedVideoAndItsPanelShowsTheTimeLeft) {
    TempFolder save;
    ShippedCity city(save.Path());
    ASSERT_TRUE(city.Loaded());
    const char* holder = "hud/canvas/bottom/speed_boost";
    const std::string button = holder + std::string("/button");
    const char* panel = "hud/canvas/top/booster";
    EXPECT_FALSE(city.Obj(button).ActiveSelf());
    ASSERT_TRUE(RunUntil(city, 6, [&] { return city.Obj(button).ActiveSelf(); }));
    ASSERT_TRUE(city.Press(button));
    (void)holder;
    WorkersHeap& crew = *WorkersHeap::Instance();
    ASSERT_TRUE(RunUntil(city, kWatch, [&] { return crew.IncSpeed() > 0; }));
    EXPECT_TRUE(city.Obj(panel).ActiveSelf());
    EXPECT_FALSE(city.Obj(button).ActiveSelf());
    EXPECT_EQ(Events("REWARDED_OK").size(), 1u);
    // The crew holds the booster for 3 s; then the panel goes and the offer comes back.
    city.Run(WorkersHeap::kMaxBooster + 0.1f);
    EXPECT_EQ(crew.IncSpeed(), 0);
    EXPECT_FALSE(city.Obj(panel).ActiveSelf());
    EXPECT_TRUE(RunUntil(city, 3, [&] { return city.Obj(button).ActiveSelf(); }));
}

// The town hall, number 22, holds the first event of the city. It has no upgradable parts.
TEST(CityHud, AnEventIsBoughtForItsPriceAndItsButtonIsUnavailableWithoutTheMoney) {
    for (const bool rich : {true, false}) {
        TempFolder save;
        ShippedCity::WriteStage(save.Path(), 22);
        ShippedCity city(save.Path());
        ASSERT_TRUE(city.Loaded());
        const char* hall = "buildings/b21_town_hall";
        BuildEvent& event = *city.Obj(hall).GetComponentInChildren<BuildEvent>();
        Currency priceCurrency{}, profitCurrency{};
        int price = 0, profit = 0;
        event.GetPriceEventParam(priceCurrency, price, profitCurrency, profit);
        ASSERT_EQ(priceCurrency, Currency::coins);
        if (rich) Bank::AddCoin(price);
        city.Run(1);
        const int before = Bank::CoinsAmount();
        city.LookAt(hall);
        city.TapBuilding(hall);
        ASSERT_TRUE(city.Obj("hud/canvas/wnd_event").ActiveSelf()) << rich;
        const char* buy = "hud/canvas/wnd_event/card/buy";
        EXPECT_EQ(city.Get<Button>(buy).IsInteractable(), rich);
        ASSERT_TRUE(city.Press(buy));
        city.Run(1);
        EXPECT_EQ(event.IsEventStarded(), rich);
        EXPECT_EQ(Bank::CoinsAmount(), rich ? before - price : before);
        EXPECT_NE(city.Obj("hud/canvas/wnd_event").ActiveSelf(), rich);
    }
}

// The win window of the cafe (number 14) waits behind the car shop; the car shop closes and, while the
// win window waits its turn, the player opens the rating window from the settings. The win window comes
// only after the rating is done, and the rating needs a star.
TEST(CityHud, ARatingNeedsAStarAndNoWindowOpensOverIt) {
    TempFolder save;
    ShippedCity::WriteStage(save.Path(), 13, /*bricksLeft=*/1);
    ShippedCity city(save.Path());
    ASSERT_TRUE(city.Loaded());
    const char* dealer = "buildings/b12_car_dealer";
    const char* win = "hud/canvas/wnd_win";
    const char* rating = "hud/canvas/wnd_rate";
    city.LookAt(dealer);
    city.TapBuilding(dealer);
    ASSERT_TRUE(city.Obj("hud/canvas/wnd_car").ActiveSelf());
    ASSERT_TRUE(RunUntil(city, 120, [] { return PrefStore::Instance().HasKey(kRoadButtonKey); }));
    city.Run(3);  // the win window asks for its turn 2 s after the completion
    EXPECT_FALSE(city.Obj(win).ActiveSelf());
    ASSERT_TRUE(city.Press("hud/canvas/wnd_car/card/close"));
    city.Run(0.5f);
    ASSERT_TRUE(city.Press("hud/canvas/top/settings_btn"));
    ASSERT_TRUE(city.Press("hud/canvas/top/settings/rate"));
    ASSERT_TRUE(city.Obj(rating).ActiveSelf());

    const char* confirm = "hud/canvas/wnd_rate/card/rate";
    EXPECT_FALSE(city.Get<Button>(confirm).IsInteractable());
    ASSERT_TRUE(city.Press(confirm));
    EXPECT_TRUE(city.Obj(rating).ActiveSelf());
    EXPECT_TRUE(Events("RATE_WND_RATE_US").empty());
    city.Run(6);
    EXPECT_FALSE(city.Obj(win).ActiveSelf()) << "a window opened over the rating window";

    ASSERT_TRUE(city.Press("hud/canvas/wnd_rate/card/stars/star_4"));
    EXPECT_TRUE(city.Get<Button>(confirm).IsInteractable());
    ASSERT_TRUE(city.Press(confirm));
    EXPECT_FALSE(city.Obj(rating).ActiveSelf());
    const auto rated = Events("RATE_WND_RATE_US");
    ASSERT_EQ(rated.size(), 1u);
    EXPECT_EQ(IntParam(rated[0], "stars"), 4);
    EXPECT_TRUE(RunUntil(city, 5, [&] { return city.Obj(win).ActiveSelf(); }));
}

}  // namespace
}  // namespace vb::test
