// Money in flight around a build event: the price is taken once per event, and neither the event bought
// nor its profit is lost to a quick second tap, a quit, a kill, or a video that ends after its window.
#include <filesystem>

#include "BuildEventFixture.h"
#include "assets/AssetStore.h"
#include "gfx/AppLifecycle.h"
#include "sdk/AdMediation.h"
#include "services/ADs.h"
#include "services/CoreConfig.h"
#include "ui/Button.h"

namespace vb::test {
namespace {

class EventMoney : public BuildEventTest {
protected:
    Button& PriceButton() { return *Find("hud/wndEvent/btnPrice").GetComponent<Button>(); }
    Button& FreeButton() { return *Find("hud/wndEvent/btnFree").GetComponent<Button>(); }
    void Leave() { world().Service<AppLifecycleHub>().NotifyQuit(); }
    int Started() { return Played("Sounds/start.wav"); }
    // A fresh install: the app closed and its save folder emptied.
    void Wipe() {
        Quit();
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            std::filesystem::remove_all(entry.path());
    }
};

TEST_F(EventMoney, OpeningTheBuildingAgainBeforeThePaidEventStartsSellsItNoSecondTime) {
    Start();
    SetPurse(1000, 0);
    OpenWindow();
    ASSERT_TRUE(PriceButton().Click());
    Run(0.2f);
    OpenWindow();  // the event starts in 0.3 s
    EXPECT_FALSE(Wnd().IsVisible()) << "sold already: the window does not stay open";
    PriceButton().Click();
    Wnd().OnClickStartEvent();  // even pressed on a window that should not be there
    Run(1);
    EXPECT_TRUE(Event().IsEventStarded());
    EXPECT_EQ(Started(), 1);
    EXPECT_EQ(Bank::CoinsAmount(), 700);
}

// Paid, and the app ends before the half second is over: with a word (quit) the event starts at once;
// without one (a kill) it starts at the next start. The price is never gone without its event.
TEST_F(EventMoney, AnEventPaidForJustBeforeTheAppEndsStillStarts) {
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "quit");
        Wipe();
        Start();
        SetPurse(1000, 0);
        OpenWindow();
        ASSERT_TRUE(PriceButton().Click());
        Run(0.2f);
        if (!killed) {
            Leave();
            EXPECT_TRUE(Event().IsEventStarded());
        }
        Quit();
        Start();
        Run(0.6f);  // an event running from the run before is taken up at the first check
        EXPECT_TRUE(Event().IsEventStarded());
        EXPECT_TRUE(EventLook());
        EXPECT_EQ(Bank::CoinsAmount(), 700);
        Run(1);
        EXPECT_EQ(Started(), killed ? 1 : 0) << "a quit started it in the run before";
        Quit();
    }
}

TEST_F(EventMoney, AQuitOrAKillDuringTheEndOfEventShowerStillPaysTheProfit) {
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "quit");
        Wipe();
        Start();
        SetPurse(0, 0);
        Event().ActivateBuildEvent();
        ASSERT_GT(RunUntil(62, [this] { return !Event().IsEventStarded(); }), 0);
        Run(1.5f);  // the shower is in the air; its credit lands 3 s after it began
        ASSERT_EQ(Bank::CoinsAmount(), 0);
        if (!killed) {
            Leave();
            EXPECT_EQ(Bank::CoinsAmount(), 500) << "paid before the app goes";
        }
        Quit();
        Start();
        Run(5);
        EXPECT_EQ(Bank::CoinsAmount(), 500);
        EXPECT_FALSE(Event().IsEventStarded());
        Quit();
    }
}

// The desktop ad network's own timings: the video plays for seconds and its reward notice comes after
// the player closed it; meanwhile the event window has closed.
TEST_F(EventMoney, AVideoThatEndsAfterItsWindowClosedStillStartsTheEvent) {
    // The shipped ad settings, where a player's own settings would be.
    std::filesystem::copy_file(AssetStore().Root() / CoreConfig::kAssetPath, folder / CoreConfig::kFileName);
    Start({.adNetwork = true});
    ASSERT_GT(RunUntil(10, [] { return ADs::HasRewardedVideo(); }), 0);
    OpenWindow();
    ASSERT_TRUE(FreeButton().Click());
    ASSERT_TRUE(AdMediation::Instance().IsShowing());
    Run(1);
    Wnd().Hide();
    EXPECT_FALSE(Event().IsEventStarded());
    ASSERT_GT(RunUntil(30, [] { return !AdMediation::Instance().IsShowing(); }), 0);
    Run(1);
    EXPECT_TRUE(Event().IsEventStarded());
    EXPECT_EQ(Started(), 1);
    EXPECT_EQ(Bank::CoinsAmount(), 0);
}

}  // namespace
}  // namespace vb::test
