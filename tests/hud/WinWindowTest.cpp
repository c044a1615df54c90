// The win window and the reward's flight into the HUD: what the window shows, what each button pays, the
// adverts after a collected reward, the social button, and that a reward reaches the purse exactly once
// whatever happens to its flight.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../game/SaveFixture.h"
#include "browser/Browser.h"
#include "game/Bank.h"
#include "game/GameFlowComponents.h"
#include "game/RemoteSettings.h"
#include "game/Stats.h"
#include "gfx/AppLifecycle.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "render/Animator.h"
#include "scenefile/SceneFile.h"
#include "services/ADs.h"
#include "services/AnalyticsSdks.h"
#include "ui/Button.h"
#include "ui/CoinsFlyUI.h"
#include "ui/Text.h"
#include "ui/UIProc.h"
#include "ui/wndGameWin.h"

namespace vb::test {
namespace {

// Fixed simulation step of 60 frames to the second. World time moves only through Frame(kDt), so
// every wait below is a frame count and does not depend on the speed of the machine.
constexpr float kDt = 1.0f / 60.0f;
// Repeats the position of ui/counters/diamonds in kScene, whose parents set no position of their
// own. Move the counter there and this has to move with it, or the landing check fails.
const Vec3 kDiamondCounter{400, 900, 0};

// The window manager with its coin flight and the win window, the HUD's two counters, and the timers.
constexpr const char* kScene = R"({ "objects": [
  { "name": "framework", "components": [ { "type": "TimerCall" } ] },
  { "name": "ui", "components": [ { "type": "UIProc", "m_wndGameWin": "#ui/win" },
      { "type": "CoinsFlyUI", "m_coinObj": "#ui/pieces/coin", "m_diamondObj": "#ui/pieces/diamond",
        "m_coinsTarget": "#ui/counters/coins", "m_diamondTarget": "#ui/counters/diamonds" } ],
    "children": [
      { "name": "pieces", "active": false, "children": [ { "name": "coin" }, { "name": "diamond" } ] },
      { "name": "counters", "children": [ { "name": "coins", "position": [-400, 900, 0] },
                                          { "name": "diamonds", "position": [400, 900, 0] } ] },
      { "name": "win", "active": false,
        "components": [ { "type": "wndGameWin", "m_coinsFly": "#ui", "m_btnGet": "#ui/win/get",
            "m_btnGetX2": "#ui/win/x2", "m_txtComplete": "#ui/win/title", "m_txtCoins": "#ui/win/bonus",
            "m_txtX2": "#ui/win/x2/label", "m_animatorX2": "#ui/win/x2", "m_instagram": "#ui/win/social" } ],
        "children": [
          { "name": "title", "components": [ { "type": "Text" } ] },
          { "name": "bonus", "components": [ { "type": "Text" } ] },
          { "name": "get", "position": [0, -300, 0], "components": [ { "type": "Button",
              "m_onClick": [ { "m_target": "#ui/win", "m_method": "onClickGet" } ] } ] },
          { "name": "x2", "position": [0, -500, 0], "scale": [0.5, 0.5, 0.5],
            "components": [ { "type": "Button", "m_onClick": [ { "m_target": "#ui/win", "m_method": "onClickGetX2" } ] },
                            { "type": "Animator" } ],
            "children": [ { "name": "label", "components": [ { "type": "Text" } ] } ] },
          { "name": "social", "components": [ { "type": "Button",
              "m_onClick": [ { "m_target": "#ui/win", "m_method": "onClickInstagram" } ] } ] } ] } ] } ] })";

// One running game on the scene, its store on `folder` (in memory when empty).
class WinScene {
public:
    // The order matters. Component types are registered before the scene text that names them is
    // loaded, and the store is opened before Bank::Read so that the purse comes from that folder.
    // The subscription comes last, so credits holds only what is paid after the set-up frame. Its
    // callback keeps `this`, so a WinScene has to stay where it was built.
    explicit WinScene(const std::filesystem::path& folder = {}) : m_world(std::make_unique<World>()) {
        RegisterAllGameComponents();
        if (!folder.empty()) PrefStore::Instance().Open(folder);
        Bank::Read();
        loaded = LoadSceneText(*m_world, kScene, "win.json").ok;
        Frames(1);
        Bank::EventAddDiamonds().Subscribe([this](int amount) { credits.push_back(amount); });
    }
    World& world() { return *m_world; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) m_world->Frame(kDt);
    }
    // Adding half a frame rounds to the nearest whole one. 0.3 s is 18 frames, but the float
    // division may land just under 18, and plain truncation would then run 17.
    void Run(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }

    // Looked up afresh on each call and dereferenced unchecked, so the path must exist in kScene.
    // The window starts inactive, so Find has to reach switched-off objects too.
    wndGameWin& Window() const { return *m_world->Find("ui/win")->GetComponent<wndGameWin>(); }
    CoinsFlyUI& Fly() const { return *m_world->Find("ui")->GetComponent<CoinsFlyUI>(); }
    SceneObject& Obj(const std::string& path) const { return *m_world->Find(path); }
    std::string Label(const std::string& path) const { return Obj(path).GetComponent<Text>()->GetText(); }
    // Returns whether the button took the press, which says nothing about whether the handler
    // acted on it: a second press on Collect still returns true.
    bool Press(const std::string& path) const { return Obj(path).GetComponent<Button>()->Click(); }
    int EngineEvents(std::string_view name) const {
        int n = 0;
        for (const auto& e : AnalyticsSdks::Instance().EngineEvents()) n += e.name == name;
        return n;
    }

    bool loaded = false;
    std::vector<int> credits;  // every diamond payment, in order

private:
    // Declared ahead of m_world, so it is built before the world and destroyed after it. Messages
    // from loading and from tearing the scene down are therefore captured as well.
    LogCapture m_quiet;  // the scene has no fonts or sounds
    std::unique_ptr<World> m_world;
};

TEST(WinWindow, OpensWithTheTitleAndTheBonusAndResetsTheDoubleButton) {
    WinScene s;
    ASSERT_TRUE(s.loaded);
    EXPECT_EQ(wndGameWin::Instance(), &s.Window()) << "found while it waits switched off";
    // Taken before the window opens because loading may already have restarted the animator; only
    // the difference of one counts.
    const int restarts = s.Obj("ui/win/x2").GetComponent<Animator>()->RestartCount();
    wndGameWin::ShowWhenCan(4);
    EXPECT_TRUE(s.Window().IsVisible());
    EXPECT_EQ(s.Label("ui/win/title"), "Building 4\nCOMPLETED!");
    // The label reads 160 although CalculateBonus(4) is 400 for the same building. The two figures
    // are separate, and the window must not take its bonus from that function.
    EXPECT_EQ(s.Label("ui/win/bonus"), "+160");
    EXPECT_EQ(s.Label("ui/win/x2/label"), "X2");
    // kScene gives this button a scale of 0.5, so a scale of 1 can only come from the opening.
    EXPECT_EQ(s.Obj("ui/win/x2").LocalScale(), Vec3(1));
    EXPECT_EQ(s.Obj("ui/win/x2").GetComponent<Animator>()->RestartCount(), restarts + 1);
    EXPECT_EQ(wndGameWin::CalculateBonus(4), 400);
}

TEST(WinWindow, CollectingPaysTheBonusInEightPiecesThatFlyToTheCounter) {
    WinScene s;
    // The debt is recorded before the window opens. Collect pays out a bonus that is still owed;
    // once it has been settled elsewhere, Collect adds nothing.
    wndGameWin::OweBonus();  // as the completion of the building does
    wndGameWin::ShowWhenCan(1);
    ASSERT_TRUE(s.Press("ui/win/get"));
    EXPECT_TRUE(s.Press("ui/win/get")) << "the button still takes the press";  // ... but pays nothing more
    EXPECT_EQ(s.Fly().m_spawnedObj.size(), 8u);
    EXPECT_EQ(Bank::DiamondsAmount(), 0) << "the purse is credited as the pieces arrive";
    // While pieces fly, the purse and the owed amount together make up the prize: here 0 + 160. A
    // share must leave the debt when it enters the purse, or it would be lost or paid twice.
    EXPECT_EQ(CoinsFlyUI::Owed(PrizeType::diamond), 160);

    s.Run(0.3f);
    EXPECT_FALSE(s.Window().IsVisible());
    s.Run(0.9f);  // the last piece is paid at most 1.15 s after the press
    EXPECT_EQ(s.credits, std::vector<int>(8, 20));
    EXPECT_EQ(Bank::DiamondsAmount(), 160);
    EXPECT_EQ(Stats::Instance().diamond(), 160) << "written through to the store";

    // Now 2.6 s after the press. The pieces still exist at scale zero, so the references must be
    // valid here; they turn null only once the sweep destroys the objects.
    s.Run(1.4f);  // every piece has landed on the counter and shrunk away
    for (const Ref<SceneObject>& piece : s.Fly().m_spawnedObj) {
        ASSERT_NE(piece.get(), nullptr);
        EXPECT_LT(glm::distance(piece->Position(), kDiamondCounter), 0.01f);
        EXPECT_EQ(piece->LocalScale(), Vec3(0));
    }
    // Brings the total to 0.3 + 0.9 + 1.4 + 7.0 = 9.6 s, past the sweep at 9 s. The list itself
    // must be emptied, not just left holding null references.
    s.Run(7.0f);
    for (const Ref<SceneObject>& piece : s.Fly().m_spawnedObj) EXPECT_EQ(piece.get(), nullptr);
    EXPECT_TRUE(s.Fly().m_spawnedObj.empty()) << "swept away 9 s after the press";
}

TEST(WinWindow, APrizeIsSplitIntoSevenEqualSharesAndTheRest) {
    struct Case {
        int current, prize;
        std::vector<int> shares;
    };
    // Each of the first seven shares is the prize divided by 8, rounded down, and the last takes
    // what remains. For 13 that is seven times 1, then 13 - 7 = 6; for 7 it is seven zeros, then
    // 7. The shares add up to the prize unless it is negative, when all eight are zero.
    const Case cases[] = {
        {0, 160, std::vector<int>(8, 20)},  {50, 320, std::vector<int>(8, 40)},
        {0, 13, {1, 1, 1, 1, 1, 1, 1, 6}},  {0, 7, {0, 0, 0, 0, 0, 0, 0, 7}},
        {100, -16, std::vector<int>(8, 0)},  // never takes from the purse
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoinsFlyUI::Shares(c.current, c.prize), c.shares) << c.prize << " on " << c.current;
}

TEST(WinWindow, TheDoubleButtonPaysTwiceForAVideoAndNothingWithoutOne) {
    // Declared before the scene so that it is destroyed after it: the folder has to exist for as
    // long as the store and the event file are in use.
    TempFolder save;  // the funnel channel writes to the save folder
    WinScene s(save.Path());
    ADs::SetDevelopmentMode(true, /*videoReady=*/false);
    wndGameWin::OweBonus();
    wndGameWin::ShowWhenCan(2);
    s.Press("ui/win/x2");
    s.Run(2);
    EXPECT_TRUE(s.Window().IsVisible()) << "no video: the window stays open";
    EXPECT_TRUE(s.credits.empty());
    EXPECT_FALSE(s.Window().m_hasRewarded);

    ADs::SetDevelopmentMode(true, /*videoReady=*/true);
    // Shrunk by hand so that the return to full size shows the window resetting the button when a
    // video becomes ready while it is already open. It has 15 frames to notice.
    s.Obj("ui/win/x2").SetLocalScale(Vec3(0.5f));
    s.Run(0.25f);
    EXPECT_TRUE(s.Window().m_hasRewarded) << "a video became ready";
    EXPECT_EQ(s.Obj("ui/win/x2").LocalScale(), Vec3(1));

    // Both presses fall in the same frame, before any share has arrived. Only the doubled bonus
    // may count: 2 x 160 = 320 in eight shares of 40. Had Collect counted too, the purse would
    // hold 480.
    s.Press("ui/win/x2");
    s.Press("ui/win/get");  // the reward is taken: ignored
    s.Run(1.3f);
    EXPECT_FALSE(s.Window().IsVisible());
    EXPECT_EQ(s.credits, std::vector<int>(8, 40));
    EXPECT_EQ(Bank::DiamondsAmount(), 320);
    ASSERT_EQ(s.EngineEvents("REWARDED_OK"), 1);
    // Relies on REWARDED_OK being the latest engine event and on the placement being its first
    // parameter. An event sent after it would break this check.
    const auto& rewarded = AnalyticsSdks::Instance().EngineEvents().back();
    EXPECT_EQ(rewarded.params.front(), (EventParam{"placement", "win_x2"}));
    std::ifstream lines(AnalyticsSdks::Instance().EventFilePath());
    std::string text((std::istreambuf_iterator<char>(lines)), std::istreambuf_iterator<char>());
    // Matched as one piece of text, so the order of the keys and the absence of spaces in the
    // written line are part of what is checked.
    EXPECT_NE(text.find(R"("event":"video_ads_watch","params":{"ad_type":"rewarded","placement":"win_x2")"),
              std::string::npos)
        << text;
}

TEST(WinWindow, ACollectedRewardGivesTheRatingWindowOrAnInterstitialTheirTurn) {
    struct Case {
        const char* name;
        bool rateOpens, autoShows;
        int level, days;
        std::vector<std::string> tried;
    };
    // The steps run in the order rate, auto, interval, and stop at the first that reports success.
    // The 30-second interval is tried only at level 2 after the first day: days 1 gets there, days
    // 0 does not, and neither does level 3 with days 5.
    const Case cases[] = {
        {"ratingOpens", true, true, 2, 3, {"rate"}},
        {"autoShows", false, true, 2, 3, {"rate", "auto"}},
        {"levelTwoFirstDay", false, false, 2, 0, {"rate", "auto"}},
        {"levelTwoLaterDay", false, false, 2, 1, {"rate", "auto", "interval 30"}},
        {"otherLevel", false, false, 3, 5, {"rate", "auto"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> tried;
        // The comma operator notes the call first and then returns the scripted answer, so `tried`
        // holds the exact order of attempts. The lambdas refer to locals of this pass and must not
        // outlive it.
        WinAdverts fake{
            [&] { return tried.push_back("rate"), c.rateOpens; },
            [&] { return tried.push_back("auto"), c.autoShows; },
            [&](int seconds) { return tried.push_back("interval " + std::to_string(seconds)), true; }};
        wndGameWin::TryAdverts(fake, c.level, c.days);
        EXPECT_EQ(tried, c.tried) << c.name;
    }
}

TEST(WinWindow, TwoFlightsInQuickSuccessionArePaidInFull) {
    WinScene s;
    s.Fly().FlyFx(PrizeType::diamond, Vec3(0), 0, 160);
    // A copy, because the second flight replaces the list in the component. These references then
    // show whether the old pieces were destroyed.
    const std::vector<Ref<SceneObject>> first = s.Fly().m_spawnedObj;
    s.Run(0.3f);
    // Starts while the first flight is still under way. Its pieces may vanish, but its unpaid
    // shares may not: 160 + 13 = 173, in 8 + 8 = 16 payments.
    s.Fly().FlyFx(PrizeType::diamond, Vec3(0), Bank::DiamondsAmount(), 13);
    s.Frames(1);
    for (const Ref<SceneObject>& piece : first) EXPECT_EQ(piece.get(), nullptr);
    EXPECT_EQ(s.Fly().m_spawnedObj.size(), 8u);
    s.Run(1.3f);
    EXPECT_EQ(Bank::DiamondsAmount(), 173);
    EXPECT_EQ(s.credits.size(), 16u);
}

// The bonus is owed from the completion: a focus loss before the window opens pays it, and the window
// then pays nothing more for Collect, only the doubling for a video.
TEST(WinWindow, ABonusPaidBeforeTheWindowOpenedIsNotPaidAgain) {
    for (bool doubled : {false, true}) {
        SCOPED_TRACE(doubled ? "doubled" : "collected");
        WinScene s;
        wndGameWin::OweBonus();
        // Losing focus settles the debt at once, though no window has opened and no piece has
        // flown. Regaining it must not pay again.
        s.world().Service<AppLifecycleHub>().NotifyFocus(false);
        EXPECT_EQ(Bank::DiamondsAmount(), 160);
        s.world().Service<AppLifecycleHub>().NotifyFocus(true);
        wndGameWin::ShowWhenCan(3);
        ASSERT_TRUE(s.Window().IsVisible());
        s.Press(doubled ? "ui/win/x2" : "ui/win/get");
        s.Run(1.5f);
        EXPECT_FALSE(s.Window().IsVisible());
        // Collect leaves the 160 already paid. The double button adds only the second half, 160 +
        // 160 = 320, rather than a full doubled bonus on top.
        EXPECT_EQ(Bank::DiamondsAmount(), doubled ? 320 : 160);
    }
}

TEST(WinWindow, AFlightCutShortStillPaysExactlyOnce) {
    {  // the flight's object goes: the shares arrive on their timers all the same
        WinScene s;
        s.Fly().FlyFx(PrizeType::coin, Vec3(0), Bank::CoinsAmount(), 80);
        const int before = Bank::CoinsAmount();
        // Removes the flight component and the counters together, while the TimerCall object is a
        // separate root and lives on. The shares must therefore not depend on the flight object.
        // Window() and Fly() cannot be used after this.
        s.world().Destroy(&s.Obj("ui"));
        s.Run(1.3f);
        EXPECT_EQ(Bank::CoinsAmount(), before + 80);
    }
    {  // the app goes to the background or quits mid-flight: paid at once, and not again
        WinScene s;
        s.Fly().FlyFx(PrizeType::diamond, Vec3(0), 0, 160);
        s.world().Service<AppLifecycleHub>().NotifyFocus(false);
        EXPECT_EQ(Bank::DiamondsAmount(), 160);
        s.world().Service<AppLifecycleHub>().NotifyFocus(true);
        // A new flight after an early settlement starts its own debt of 16, so quitting brings the
        // purse to 160 + 16 = 176. The wait that follows outlasts the share timers, which must
        // find nothing left to pay.
        s.Fly().FlyFx(PrizeType::diamond, Vec3(0), 160, 16);
        s.world().Service<AppLifecycleHub>().NotifyQuit();
        EXPECT_EQ(Bank::DiamondsAmount(), 176);
        s.Run(1.5f);
        EXPECT_EQ(Bank::DiamondsAmount(), 176);
        EXPECT_EQ(CoinsFlyUI::Owed(PrizeType::diamond), 0);
    }
}

TEST(WinWindow, TheSocialButtonShowsFromLevelFiveUntilPressedOnceAcrossRestarts) {
    TempFolder save;
    {
        WinScene s(save.Path());
        Stats::Instance().SetLevel(4);
        wndGameWin::ShowWhenCan(4);
        EXPECT_FALSE(s.Obj("ui/win/social").ActiveSelf());
        // Closed without collecting, so that the same window can be opened again at the next
        // level.
        s.Window().Hide();

        Stats::Instance().SetLevel(5);
        wndGameWin::OweBonus();
        wndGameWin::ShowWhenCan(5);
        ASSERT_TRUE(s.Obj("ui/win/social").ActiveSelf());
        // Applied while the window is already open: the address is looked up at the press, not
        // when the button is shown.
        RemoteSettings::Instance().Apply(R"({"url_instargam": "https://social.example/city"})", "test");
        s.Press("ui/win/social");
        EXPECT_FALSE(s.Obj("ui/win/social").ActiveSelf());
        EXPECT_EQ(Browser::Instance().Desktop()->Record().back(), "https://social.example/city");
        EXPECT_EQ(s.EngineEvents("click_instargam"), 1);
        EXPECT_TRUE(AnalyticsSdks::Instance().EngineEvents().back().params.empty()) << "no \"day\" either";

        // Collected, and the app quits before the pieces land.
        s.Press("ui/win/get");
        // Quitting turns the shares still in flight into purse money, and the save then writes
        // that to disk. In the other order the saved file could miss the payment.
        s.world().Service<AppLifecycleHub>().NotifyQuit();
        PrefStore::Instance().Save();
    }
    // The inner block has ended, so the earlier world is gone before the same folder is opened
    // again. The purse is read back from what was saved.
    WinScene again(save.Path());
    EXPECT_EQ(Bank::DiamondsAmount(), 160);
    wndGameWin::ShowWhenCan(6);
    EXPECT_TRUE(again.Window().IsVisible());
    EXPECT_FALSE(again.Obj("ui/win/social").ActiveSelf()) << "pressed once: never again";
}

TEST(WinWindow, OnlyAWellFormedHttpsAddressIsOpened) {
    WinScene s;
    // The check is stricter than URL syntax: the scheme must be lower-case https, though the
    // standard ignores case there. A host is required, user names are refused, a port may not
    // exceed 65535, and a percent sign needs two hex digits after it, so %2F passes and %zz does
    // not.
    const std::pair<const char*, bool> cases[] = {
        {"https://social.example/voxburg", true},
        {"https://social.example:443/p/a-b_c~d?x=1&y=%2F#top", true},
        {"http://social.example/voxburg", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"https://user@evil.example/", false},
        {"https://social.example/a b", false},
        {"https://social.example/%zz", false},
        {"https://social.example/\nline", false},
        {"https://social.example:99999/", false},
        {"HTTPS://social.example/", false},
        {"https://-bad.example/", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(Browser::IsHttpsAddress(url), ok) << url;

    // A tampered remote setting opens nothing; the press still counts.
    Stats::Instance().SetLevel(7);
    RemoteSettings::Instance().Apply(R"({"url_instargam": "intent://evil#Intent;end"})", "test");
    wndGameWin::ShowWhenCan(7);
    s.Press("ui/win/social");
    EXPECT_TRUE(Browser::Instance().Desktop()->Record().empty());
    // The press is recorded whether or not an address could be opened, so a refused one does not
    // bring the button back.
    EXPECT_TRUE(Stats::Instance().HasParam(wndGameWin::kSocialPressedParam));
}

}  // namespace
}  // namespace vb::test
