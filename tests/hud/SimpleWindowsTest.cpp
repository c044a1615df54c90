// The message box's neighbours: the settings menu, the rating window and the game-over window, pressed
// through their scene buttons.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "WindowScene.h"
#include "browser/Browser.h"
#include "game/RemoteSettings.h"
#include "game/Stats.h"
#include "haptics/Haptics.h"
#include "prefs/PrefStore.h"
#include "services/ADs.h"
#include "services/AnalyticsSdks.h"
#include "services/CoreConfig.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "ui/WndGameOver.h"
#include "ui/WndRateUS.h"

namespace vb::hudtest {
namespace {

// Opens the menu, rating and game-over windows and presses their scene buttons by path, then reads
// the result where it lands: active flags and label texts, stored stats, the live sound and
// haptics state, the desktop browser's record and the sent events. The constructor loads the
// scene, so the windows are in place before a test body runs. What a window depends on, such as
// stored switches, best score or ad readiness, is set before it opens. The countdown tests move
// time with Frames and Wait.
class SimpleWindowsTest : public WindowSceneTest {
protected:
    SimpleWindowsTest() { Load(); }
    const std::deque<std::string>& Opened() const { return Browser::Instance().Desktop()->Record(); }
    // Returned by value, so a text kept from earlier does not follow the label as the countdown
    // goes on.
    std::string Timer() const { return Get<Text>("ui/gameover/timer").GetText(); }
    WndGameOver& GameOver() const { return Get<WndGameOver>("ui/gameover"); }
    WndRateUS& Rate() const { return Get<WndRateUS>("ui/rate"); }
};

TEST_F(SimpleWindowsTest, TheMenuMirrorsTheStoredSwitchesAndStoresWhatIsPressed) {
    Stats& stats = Stats::Instance();
    stats.SetMuteSFX(true);
    Ui().ShowMainMenu(true);
    EXPECT_FALSE(Active("ui/menu/settings"));
    EXPECT_TRUE(Get<Toggle>("ui/menu/settings/sfx").IsOn());
    EXPECT_FALSE(Get<Toggle>("ui/menu/settings/vibro").IsOn());

    EXPECT_TRUE(Press("ui/menu/btnSettings"));
    EXPECT_TRUE(Active("ui/menu/settings"));
    EXPECT_TRUE(Press("ui/menu/settings/sfx"));
    EXPECT_TRUE(Press("ui/menu/settings/vibro"));
    EXPECT_FALSE(stats.muteSFX());
    EXPECT_FALSE(SoundsMan::IsMuted());
    EXPECT_TRUE(stats.muteVibro());
    EXPECT_FALSE(world.Service<Haptics>().IsEnabled());

    // Opened again: the panel is folded, the switches show the store, and mirroring them stores nothing.
    Ui().ShowMainMenu(false);
    // The store changes while the menu is closed, but haptics stay off from the press above. That
    // difference is how the last check tells showing a switch from applying it.
    stats.SetMuteVibro(false);
    Ui().ShowMainMenu(true);
    EXPECT_FALSE(Active("ui/menu/settings"));
    EXPECT_FALSE(Get<Toggle>("ui/menu/settings/sfx").IsOn());
    EXPECT_FALSE(Get<Toggle>("ui/menu/settings/vibro").IsOn());
    EXPECT_FALSE(world.Service<Haptics>().IsEnabled()) << "a mirrored switch applies nothing";
}

TEST_F(SimpleWindowsTest, TheMenuAppliesTheStoredSwitchesWhenItFirstOpens) {
    Stats::Instance().SetMuteSFX(true);
    Stats::Instance().SetMuteVibro(true);
    // The live state is set against the store, so the muted result can only come from opening the
    // menu.
    SoundsMan::MuteSFX(false);
    Vibro::Mute(false);
    Ui().ShowMainMenu(true);
    Frames(1);
    EXPECT_TRUE(SoundsMan::IsMuted());
    EXPECT_FALSE(world.Service<Haptics>().IsEnabled());
}

TEST_F(SimpleWindowsTest, TheRatingWindowIsOfferedOncePerInstallation) {
    EXPECT_FALSE(Ui().ShowRateUS(false)) << "level 0 is below the level it offers itself from";
    EXPECT_TRUE(Ui().ShowRateUS(true));
    EXPECT_TRUE(Active("ui/rate"));
    // The key is written when the window is shown, not when it closes, and is saved at once, so
    // quitting with the window open still uses up the one offer.
    EXPECT_EQ(PrefStore::Instance().GetInt(WndRateUS::kShowedKey, 0), 1);
    EXPECT_FALSE(PrefStore::Instance().HasUnsavedChanges());

    EXPECT_TRUE(Press("ui/rate/close"));
    EXPECT_FALSE(Active("ui/rate"));
    const auto closed = LastEvent("RATE_WND_CLICK_CLOSE");
    ASSERT_TRUE(closed);
    EXPECT_EQ(IntParam(*closed, "level"), 0);

    // From now on the menu's rate button goes to the store page instead, also at a high level.
    Stats::Instance().SetLevel(150);
    EXPECT_FALSE(Ui().ShowRateUS(true));
    EXPECT_FALSE(Ui().ShowRateUS(false));
    Ui().ShowMainMenu(true);
    EXPECT_TRUE(Press("ui/menu/btnRate"));
    EXPECT_FALSE(Active("ui/rate"));
    EXPECT_EQ(Opened(), std::deque<std::string>{CoreConfig::GetMyURL()});
}

TEST_F(SimpleWindowsTest, WithoutForceTheRatingWindowWaitsForTheRemoteLevel) {
    struct Case {
        const char* remote;  // the downloaded settings, null for none
        int level;
        bool offered;
    };
    const Case cases[] = {{nullptr, 98, false},
                          {nullptr, 99, true},
                          {R"({ "inapp_rate_level_android": 3 })", 2, false},
                          {R"({ "inapp_rate_level_android": 3 })", 3, true}};
    for (const Case& c : cases) {
        // Applied settings stay in force for later rows, so the rows without remote settings must
        // come first to see the built-in level of 99.
        if (c.remote) RemoteSettings::Instance().Apply(c.remote, "remote.json");
        Stats::Instance().SetLevel(c.level);
        EXPECT_EQ(Rate().CanShow(false), c.offered)
            << (c.remote ? c.remote : "no remote") << " level " << c.level;
        // Asking does not use up the offer: with force the answer stays true on every row, at
        // level 2 as at 99.
        EXPECT_TRUE(Rate().CanShow(true));
    }
}

TEST_F(SimpleWindowsTest, FiveStarsGoOnToTheStorePageFourDoNot) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("voxburg-rate-" + std::to_string(::getpid()));
    // An assertion that ends the test early skips the removal at the end. Leftovers under a reused
    // process id would add old events to the file read below.
    fs::remove_all(folder);
    ASSERT_TRUE(PrefStore::Instance().Open(folder));  // the funnel channel writes to the save folder
    Stats::Instance().SetLevel(12);
    EXPECT_FALSE(Press("ui/rate/rateUs")) << "hidden";
    for (const int stars : {4, 5}) {
        Browser::Instance().Desktop()->Clear();
        // Shown directly, because Ui().ShowRateUS refuses once the window has been up, and this
        // loop needs it twice.
        Rate().Show(true);
        EXPECT_TRUE(Press("ui/rate/stars/s" + std::to_string(stars)));
        EXPECT_EQ(Rate().StarsRate(), stars);
        // Stars up to the chosen one are opaque and the rest dimmed: with 4 pressed, star 5 has
        // alpha 0.36.
        for (int i = 1; i <= 5; ++i)
            EXPECT_FLOAT_EQ(Get<Image>("ui/rate/stars/s" + std::to_string(i)).GetColor().a,
                            i <= stars ? 1.0f : 0.36f)
                << stars << " stars, star " << i;
        EXPECT_TRUE(Press("ui/rate/rateUs"));
        EXPECT_FALSE(Active("ui/rate"));
        const auto rated = LastEvent("RATE_WND_RATE_US");
        ASSERT_TRUE(rated);
        EXPECT_EQ(IntParam(*rated, "level"), 12);
        EXPECT_EQ(IntParam(*rated, "stars"), stars);
        EXPECT_EQ(Opened().size(), stars == 5 ? 1u : 0u) << stars << " stars";
    }
    std::vector<int> funnelStars;
    std::ifstream in(folder / AnalyticsSdks::kEventFile);
    for (std::string line; std::getline(in, line);) {
        // j is const, so [] needs the key to be there: each line must have a channel, while stars
        // is read only from the funnel's rating event.
        const auto j = nlohmann::json::parse(line);
        if (j["channel"] == "funnel" && j["event"] == "click_rate_us")
            funnelStars.push_back(j["params"]["stars"]);
    }
    EXPECT_EQ(funnelStars, (std::vector<int>{4, 5}));
    fs::remove_all(folder);
}

TEST_F(SimpleWindowsTest, TheGameOverCountdownOffersContinueForFiveAndAHalfSeconds) {
    Stats::Instance().SetBestScores(300);
    Ui().ShowGameOver(true, 120);
    EXPECT_TRUE(Active("ui/gameover/continue"));
    EXPECT_FALSE(Active("ui/gameover/restart"));
    EXPECT_FALSE(Active("ui/gameover/noThanks"));
    EXPECT_EQ(Get<Text>("ui/gameover/best").GetText(), "300");

    std::vector<std::string> shown;
    float continueEnded = -1, noThanksShown = -1;
    for (int frame = 1; frame <= 8 * 64; ++frame) {
        Frames(1);
        const float t = static_cast<float>(frame) * kFrame;
        // Only changes of the text are kept, so the list holds one entry per number and a skipped
        // or returning number would show.
        if (shown.empty() || shown.back() != Timer()) shown.push_back(Timer());
        if (continueEnded < 0 && !Active("ui/gameover/continue")) continueEnded = t;
        if (noThanksShown < 0 && Active("ui/gameover/noThanks")) noThanksShown = t;
        if (frame == 32) {
            EXPECT_EQ(Get<Text>("ui/gameover/scores").GetText(), "120") << "counted up in 0.4 s";
        }
    }
    // The offer lasts 5.5 s, yet the label starts at 6 and ends at 1, not 0, as the seconds left
    // give when rounded up.
    EXPECT_EQ(shown, (std::vector<std::string>{"6", "5", "4", "3", "2", "1"}));
    EXPECT_NEAR(continueEnded, 5.5f, 2 * kFrame);
    EXPECT_NEAR(noThanksShown, 1.4f, 2 * kFrame);
    EXPECT_TRUE(Active("ui/gameover/restart"));
    EXPECT_LT(GameOver().TimeShow(), 0);
}

TEST_F(SimpleWindowsTest, WithoutAVideoOrAChanceToContinueOnlyRestartIsOffered) {
    struct Case {
        bool canContinue, videoReady;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        ADs::SetDevelopmentMode(true, c.videoReady);
        Ui().ShowGameOver(c.canContinue, 5);
        Frames(1);
        EXPECT_TRUE(Active("ui/gameover/restart"));
        EXPECT_FALSE(Active("ui/gameover/continue"));
        EXPECT_EQ(Timer(), "6") << "the countdown runs all the same";
        // 6 s outlast the 5.5 s countdown, and the label keeps its last number.
        Wait(6);
        EXPECT_EQ(Timer(), "1");
        Ui().onClickRestart();
    }
}

TEST_F(SimpleWindowsTest, NoThanksEndsTheOfferAndIsReported) {
    Stats::Instance().SetLevel(7);
    Ui().ShowGameOver(true, 5);
    // The button appears at 1.4 s and the offer ends at 5.5 s, so 1.5 s falls between the two.
    Wait(1.5f);
    EXPECT_TRUE(Press("ui/gameover/noThanks"));
    const auto cancel = LastEvent("click_CONTINUE_cancel");
    ASSERT_TRUE(cancel);
    EXPECT_EQ(IntParam(*cancel, "level"), 7);
    EXPECT_TRUE(Active("ui/gameover/restart"));
    EXPECT_FALSE(Active("ui/gameover/continue"));
    const std::string frozen = Timer();
    // One second is long enough for a running countdown to change its number.
    Wait(1);
    EXPECT_EQ(Timer(), frozen) << "the countdown stopped";
}

}  // namespace
}  // namespace vb::hudtest
