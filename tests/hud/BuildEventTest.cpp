/*
 * Plays build events from the first tap to the payout in a simulated city, then reads the results
 * back from the purse, the store, the recorded analytics and the scene tree. Tests built on the
 * fixture call Start first, because the helpers look objects up in the running world; they then
 * open the window or activate the event directly and advance time in frames. Quit followed by
 * Start gives a new world on the same stored state, which is how the restart tests separate what
 * is saved from what lives in memory. One test needs only object nesting, so it builds bare worlds
 * of its own.
 */
#include <fstream>
#include <nlohmann/json.hpp>

#include "BuildEventFixture.h"
#include "camera/CameraController.h"
#include "game/Stats.h"
#include "prefs/PrefStore.h"
#include "render/Animator.h"
#include "services/ADs.h"
#include "services/AnalyticsSdks.h"
#include "ui/BuildClick.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace vb::test {
namespace {

// The main-channel events of the running game named `name`.
std::vector<EventParams> Sent(std::string_view name) {
    // The result is a copy in recording order, so events sent later don't show up in it. An empty
    // result is how tests prove that nothing was sent.
    std::vector<EventParams> out;
    for (const auto& e : AnalyticsSdks::Instance().EngineEvents())
        if (e.name == name) out.push_back(e.params);
    return out;
}

std::string TextParam(const EventParams& p, std::string_view name) {
    // A missing parameter turns into readable text, so a comparison fails with a message instead
    // of dereferencing null.
    const EventValue* v = FindEventParam(p, name);
    return v ? v->Text() : "<none>";
}

class EventFlow : public BuildEventTest {
protected:
    // These helpers look the object up on each call and keep no reference, since a restart
    // replaces the whole world.
    bool CameraBlocked() { return Find("rig").GetComponent<CameraController>()->IsBlockMoving(); }
    bool TimerStored() { return PrefStore::Instance().HasKey(Event().TimerKey()); }
    Button& PriceButton() { return *Find("hud/wndEvent/btnPrice").GetComponent<Button>(); }
    Button& FreeButton() { return *Find("hud/wndEvent/btnFree").GetComponent<Button>(); }
    std::string Label(const std::string& name) {
        return Find("hud/wndEvent/" + name).GetComponent<Text>()->GetText();
    }
    size_t Confetti() {
        size_t n = 0;
        // Only direct children of the event object count. A piece already marked destroyed can
        // still be listed, so it is left out; the condition adds 0 or 1.
        for (const auto& c : Event().Object().Children()) n += c->Name() == "confetti" && !c->IsDestroyed();
        return n;
    }
    // Seconds from now until the event's end is noticed, or negative.
    float UntilEnd(float limit) {
        return RunUntil(limit, [this] { return !Event().IsEventStarded(); });
    }
    // Stops at a change in either direction, so spending would end the wait as well as a payout.
    // The result counts from the call; callers add the time they have already run.
    float UntilCoinsChange(float limit) {
        const int before = Bank::CoinsAmount();
        return RunUntil(limit, [before] { return Bank::CoinsAmount() != before; });
    }
    std::vector<nlohmann::json> FunnelLines() {
        std::vector<nlohmann::json> out;
        // The file is read anew on each call, one JSON object per line. Lines of other channels
        // are skipped, and a malformed line throws and so fails the test.
        std::ifstream in(folder.Path() / AnalyticsSdks::kEventFile);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            if (j["channel"] == AnalyticsSdks::kFunnelChannel) out.push_back(j);
        }
        return out;
    }
};

TEST_F(EventFlow, APaidEventPlaysItsTimeAndPaysItsProfitInAShowerAtTheEnd) {
    Start();
    // The purse is filled after Start, because the first run begins by emptying it.
    SetPurse(1000, 0);
    OpenWindow();
    ASSERT_TRUE(Wnd().IsVisible());
    EXPECT_EQ(Label("txtPrice"), "300");
    EXPECT_EQ(Label("txtProfit"), "+500");
    EXPECT_TRUE(Find("hud/wndEvent/imgBtnCoin").ActiveSelf());
    EXPECT_FALSE(Find("hud/wndEvent/imgBtnDiamonds").ActiveSelf());
    EXPECT_TRUE(Find("hud/wndEvent/imgProfitCoin").ActiveSelf());
    EXPECT_FALSE(Find("hud/wndEvent/imgProfitDiamonds").ActiveSelf());
    EXPECT_EQ(FreeButton().Object().LocalScale(), Vec3(1));
    EXPECT_EQ(Find("hud/wndEvent/btnFree").GetComponent<Animator>()->RestartCount(), 1);
    EXPECT_TRUE(PriceButton().IsInteractable());
    EXPECT_TRUE(CameraBlocked());

    ASSERT_TRUE(PriceButton().Click());
    EXPECT_EQ(Bank::CoinsAmount(), 700);
    EXPECT_FALSE(Wnd().IsVisible());
    EXPECT_FALSE(CameraBlocked());
    // The click pays at once, but the event begins about half a second later. A timeout returns a
    // negative number, which also fails the check below.
    const float startedAfter = RunUntil(1, [this] { return Event().IsEventStarded(); });
    EXPECT_NEAR(startedAfter, 0.5f, 0.05f);

    EXPECT_TRUE(EventLook());
    EXPECT_EQ(Walkers(), 2u);
    EXPECT_EQ(Played("Sounds/start.wav"), 1);
    EXPECT_TRUE(TimerStored());
    EXPECT_TRUE(CameraBlocked());  // frozen for the event's time and 3 s
    const auto events = Sent("BUILD_EVENT");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(TextParam(events[0], "name"), "party");
    EXPECT_EQ(TextParam(events[0], "level"), "1");

    // Stops 1.5 s short of the default 60 s, to show that the event is still running and has paid
    // nothing.
    Run(58.5f);
    EXPECT_TRUE(Event().IsEventStarded());
    EXPECT_EQ(Pieces(), 0);  // the profit comes at the end
    // Measured from the event's start: the 58.5 s already run plus the remainder. The bounds
    // accept an end up to 1 s early or 1.1 s late.
    const float end = 58.5f + UntilEnd(3);
    EXPECT_GE(end, 59.0f);
    EXPECT_LE(end, 61.1f);
    EXPECT_TRUE(NormalLook());
    EXPECT_EQ(Played("Sounds/finish.wav"), 1);
    EXPECT_FALSE(TimerStored());
    EXPECT_EQ(Confetti(), 2u);
    // The end of the event only starts the shower; the balance stays at 700 until the pieces
    // arrive.
    EXPECT_EQ(Bank::CoinsAmount(), 700);

    Run(1);
    EXPECT_EQ(Pieces(), 8);
    EXPECT_EQ(TumblingPieces(), 8);
    Run(1.6f);  // 2.6 s into the shower: the pieces fly, off physics
    EXPECT_EQ(TumblingPieces(), 0);
    EXPECT_EQ(Bank::CoinsAmount(), 700);
    // Counted from the event's end: 1 + 1.6 = 2.6 s have passed, so the credit is due about 0.4 s
    // from here, taking 700 to 1200.
    const float paid = 2.6f + UntilCoinsChange(1);
    EXPECT_NEAR(paid, 3.0f, 0.05f);
    EXPECT_EQ(Bank::CoinsAmount(), 1200);
    Run(1.5f);
    EXPECT_EQ(Pieces(), 0);
    // One sound for each of the eight pieces, yet the balance below has not moved again: the
    // profit is credited as one sum, not per piece.
    EXPECT_EQ(Played("Sounds/coin.wav"), 8);
    EXPECT_EQ(Bank::CoinsAmount(), 1200);
    EXPECT_FALSE(CameraBlocked());
    Run(6);
    EXPECT_EQ(Confetti(), 0u);
}

// One purchase attempt: the price and its currency, the purse before it, whether the event should
// start, and the purse after it.
struct PayCase {
    const char* name;
    Currency currency;
    int price, coins, diamonds;
    bool parts;
    bool starts;
    int coinsAfter, diamondsAfter;
};

// EventFlow already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class EventPayment : public EventFlow, public ::testing::WithParamInterface<PayCase> {};

TEST_P(EventPayment, TakesThePriceInItsCurrencyOrNothingHappens) {
    const PayCase& c = GetParam();
    EventSpec spec;
    spec.priceCurrency = c.currency;
    spec.price = c.price;
    spec.upgradableParts = c.parts;
    Start(spec);
    SetPurse(c.coins, c.diamonds);
    OpenWindow();
    EXPECT_EQ(Find("hud/wndEvent/imgBtnDiamonds").ActiveSelf(), c.currency == Currency::diamonds);
    // The button follows the balance in the price's own currency, and having exactly the price is
    // enough: 50 diamonds buy a 50 diamond event.
    EXPECT_EQ(PriceButton().IsInteractable(),
              c.currency == Currency::diamonds ? c.diamonds >= c.price : c.coins >= c.price);
    // Calling the handler directly skips the button's own block, so the refusal has to come from
    // the handler. The second that follows is longer than the start delay, so a wrongly started
    // event would be seen.
    Wnd().OnClickStartEvent();  // pressed even where the button is greyed out
    Run(1);
    EXPECT_EQ(Event().IsEventStarded(), c.starts);
    EXPECT_EQ(Wnd().IsVisible(), !c.starts);
    EXPECT_EQ(Bank::CoinsAmount(), c.coinsAfter);
    EXPECT_EQ(Bank::DiamondsAmount(), c.diamondsAfter);
}

// The refused cases are one unit short while the other currency is plentiful, so a check against
// the wrong balance would let them through. The last argument names each case, and those names
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventPayment,
    ::testing::Values(
        PayCase{"Coins", Currency::coins, 300, 1000, 7, true, true, 700, 7},
        PayCase{"DiamondsToTheLastOne", Currency::diamonds, 50, 1000, 50, true, true, 1000, 0},
        PayCase{"CoinsShortByOne", Currency::coins, 300, 299, 1000, true, false, 299, 1000},
        PayCase{"DiamondsShortWhileRichInCoins", Currency::diamonds, 50, 1000, 49, true, false, 1000, 49},
        PayCase{"CoinsWithoutUpgradableParts", Currency::coins, 300, 1000, 0, false, true, 700, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(EventFlow, ARewardedVideoStartsTheEventForFreeEvenWithoutUpgradableParts) {
    EventSpec spec;
    spec.upgradableParts = false;
    Start(spec);
    OpenWindow();
    ASSERT_TRUE(FreeButton().Click());
    EXPECT_FALSE(Wnd().IsVisible());
    const auto ok = Sent("REWARDED_OK");
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(TextParam(ok[0], "placement"), "event_party");
    EXPECT_EQ(TextParam(ok[0], "level"), "1");
    const auto funnel = FunnelLines();
    ASSERT_EQ(funnel.size(), 1u);
    EXPECT_EQ(funnel[0]["event"], "video_ads_watch");
    EXPECT_EQ(funnel[0]["params"]["ad_type"], "rewarded");
    EXPECT_EQ(funnel[0]["params"]["placement"], "event_party");
    // 0.4 s and then 0.6 s after the click bracket the half-second start delay, which applies to a
    // free start too.
    Run(0.4f);
    EXPECT_FALSE(Event().IsEventStarded());
    Run(0.2f);
    EXPECT_TRUE(Event().IsEventStarded());
    EXPECT_EQ(Bank::CoinsAmount(), 0);
}

TEST_F(EventFlow, WithoutAVideoTheFreeButtonStartsNothing) {
    Start();
    ADs::SetDevelopmentMode(true, /*videoReady=*/false);
    OpenWindow();
    FreeButton().Click();
    // One second is twice the start delay, so an event started by mistake would be running by now.
    Run(1);
    EXPECT_TRUE(Wnd().IsVisible());
    EXPECT_FALSE(Event().IsEventStarded());
    EXPECT_TRUE(Sent("REWARDED_OK").empty());
    EXPECT_TRUE(FunnelLines().empty());
}

TEST_F(EventFlow, ProfitPaidAtTheStartIsPaidOnceAndSecondEventsKeepTheirPedestrians) {
    EventSpec spec;
    spec.spawnOnStart = true;
    spec.profitCurrency = Currency::diamonds;
    spec.profit = 40;
    spec.eventTime = 5;
    Start(spec);
    // Activating directly skips the window, the price and the start delay, so the purse changes
    // only through profit.
    Event().ActivateBuildEvent();
    Run(1);
    EXPECT_EQ(Pieces(), 8);
    // 3.1 s after the start, just past the credit at about 3 s and still within the 5 s event.
    Run(2.1f);
    EXPECT_EQ(Bank::DiamondsAmount(), 40);
    ASSERT_GT(UntilEnd(4), 0);
    // Long enough for a second shower at the end to have paid as well; 40 rather than 80 shows
    // there was none.
    Run(5);
    EXPECT_EQ(Pieces(), 0);
    EXPECT_EQ(Bank::DiamondsAmount(), 40);

    Event().ActivateBuildEvent();
    EXPECT_TRUE(EventLook());
    EXPECT_EQ(Walkers(), 2u);  // the first event's pedestrians, none added
    Run(3.5f);
    EXPECT_EQ(Bank::DiamondsAmount(), 80);
}

TEST_F(EventFlow, ARunningEventCarriesOnAfterARestartAndEndsOnTime) {
    Start();
    Event().ActivateBuildEvent();
    Run(10);
    Quit();
    // 10 s played and 20 s closed use up 30 of the 60 s, so the restarted run should see the end
    // about 30 s in.
    clock.Advance(20);  // the app stays closed for 20 s
    Start();
    Run(1);
    EXPECT_TRUE(Event().IsEventStarded());
    EXPECT_TRUE(EventLook());
    EXPECT_EQ(Walkers(), 2u);
    // Resuming restores the look and the walkers but repeats neither the start sound nor the
    // analytics event.
    EXPECT_EQ(Played("Sounds/start.wav"), 0);
    EXPECT_TRUE(Sent("BUILD_EVENT").empty());
    const float end = 1 + UntilEnd(32);
    EXPECT_NEAR(end, 30, 1.6f);
    EXPECT_TRUE(NormalLook());
    EXPECT_GT(UntilCoinsChange(3.5f), 0);
    EXPECT_EQ(Bank::CoinsAmount(), 500);
}

TEST_F(EventFlow, AnEventThatRanOutWhileTheAppWasClosedEndsAndPaysAtTheFirstCheck) {
    Start();
    Event().ActivateBuildEvent();
    Run(10);
    Quit();
    // 10 + 300 s is far beyond the 60 s, so the stored timer has expired before the next run
    // begins.
    clock.Advance(300);
    Start();
    // Waits for the finish sound rather than the event flag, because the flag could already read
    // as not running before the first check and would end the wait too early.
    const float ended = RunUntil(1, [this] { return Played("Sounds/finish.wav") == 1; });
    EXPECT_NEAR(ended, 0.5f, 0.05f);
    EXPECT_FALSE(Event().IsEventStarded());
    EXPECT_TRUE(NormalLook());
    Run(3.5f);
    EXPECT_EQ(Bank::CoinsAmount(), 500);
    EXPECT_FALSE(TimerStored());

    // A third run shows that the payout is not repeated: with the timer key gone the balance stays
    // at 500 instead of reaching 1000.
    Quit();
    Start();
    Run(5);
    EXPECT_FALSE(Event().IsEventStarded());
    EXPECT_TRUE(NormalLook());
    EXPECT_EQ(Bank::CoinsAmount(), 500);
}

TEST_F(EventFlow, TheWindowClosesAtOnceForARunningEventOrABuildingWithoutOne) {
    Start();
    Event().ActivateBuildEvent();
    OpenWindow();
    EXPECT_FALSE(Wnd().IsVisible());
    EXPECT_TRUE(CameraBlocked());  // blocked until the next drag or window

    // The window last held the kiosk's event. Showing it for an object without one must drop that
    // reference, not keep the old event.
    Wnd().Show(&Find("hud/coinsTarget"));  // no click target there
    Run(0.1f);
    EXPECT_FALSE(Wnd().IsVisible());
    EXPECT_EQ(Wnd().m_buildEvent.get(), nullptr);
}

TEST(BuildEventSpawner, IsFoundUnderTheClickTargetUpToFourLevelsUp) {
    for (int levels = 0; levels <= 5; ++levels) {
        World world;
        SceneObject& building = world.CreateObject("building");
        building.AddComponent<BuildClick>();
        CoinSpawner& spawner = world.CreateObject("coins", &building).AddComponent<CoinSpawner>();
        SceneObject* o = &building;
        // Each pass hangs a new object under the last. With levels = 2 the event sits on
        // building/level0/level1; with 0 it sits on the building itself.
        for (int i = 0; i < levels; ++i) o = &world.CreateObject("level" + std::to_string(i), o);
        const BuildEvent& event = o->AddComponent<BuildEvent>();
        EXPECT_EQ(event.FindCoinSpawner(), levels <= 4 ? &spawner : nullptr) << levels << " levels down";
    }
}

TEST_F(EventFlow, AnUpgradeShowerShootsItsPiecesOneByOneAndCreditsOnce) {
    Start();
    IUpgradeCoinSpawner& shower = Spawner();
    shower.Spawn(7, 220, Currency::coins);
    std::vector<float> shot;
    // Steps one frame at a time and notes when the piece count grows. Two pieces appearing in the
    // same frame get the same time.
    for (float t = 0; t < 1.2f; t += kDt) {
        Run(kDt);
        while (static_cast<int>(shot.size()) < Pieces()) shot.push_back(t + kDt);
    }
    ASSERT_EQ(shot.size(), 7u);
    EXPECT_NEAR(shot.front(), 0.5f, 0.02f);
    // Seven pieces share 0.4 s, about 0.057 s apart, so the last leaves at 0.5 + 6 * 0.057 = 0.84
    // s.
    EXPECT_NEAR(shot.back(), 0.5f + 6 * 0.4f / 7, 0.07f);
    EXPECT_NEAR(1.2f + UntilCoinsChange(2), 3.0f, 0.05f);
    EXPECT_EQ(Bank::CoinsAmount(), 220);

    // A second shower that starts before the first one flies: both fly away, each pays once.
    shower.Spawn(7, 100, Currency::coins);
    Run(1.5f);
    shower.Spawn(7, 10, Currency::coins);
    // The second shower starts 1.5 s after the first, so their flights overlap. The total is 220 +
    // 100 + 10 = 330, and no piece may stay in the spawner's list.
    Run(5);
    EXPECT_EQ(Pieces(), 0);
    EXPECT_EQ(Bank::CoinsAmount(), 330);
    EXPECT_TRUE(Spawner().m_spawned.empty());
}

}  // namespace
}  // namespace vb::test
