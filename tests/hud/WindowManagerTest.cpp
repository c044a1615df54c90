// The window manager: its start-up, the one-at-a-time opening of game-world windows with the camera's
// return, and the menu, win and game-over requests.
#include <vector>

#include "WindowScene.h"
#include "camera/CameraContext.h"
#include "game/GameFlowComponents.h"
#include "game/Stats.h"
#include "haptics/Haptics.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "scenefile/SceneFile.h"
#include "services/ADs.h"
#include "services/Analytics.h"
#include "services/AnalyticsSdks.h"
#include "services/OutTo.h"
#include "services/SoundsMan.h"
#include "ui/Text.h"
#include "ui/WndGameOver.h"
#include "ui/WndRateUS.h"
#include "ui/wndGameWin.h"
#include "ui/wndMessage.h"

namespace vb::hudtest {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(glm::length(a - b), 0.0f, 0.01f) << what;
}

class StartUpTest : public WindowSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StartUpTest, WritesItsLinesStartsTheServicesAndMarksTheFirstLaunch) {
    const bool firstLaunch = GetParam();
    PrefStore& store = PrefStore::Instance();
    if (!firstLaunch) store.SetFloat(UIProc::kInitAdsDelayKey, UIProc::kInitAdsDelay);
    Stats::Instance().SetMuteSFX(true);
    Stats::Instance().SetMuteVibro(true);
    Load();

    const std::string lines = OutTo::Instance()->GetStr(0);
    EXPECT_NE(lines.find(std::string("FIRST launch: ") + (firstLaunch ? "True\n" : "False\n")),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("DAY: 0\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Anti CHEAT: clock ok\n"), std::string::npos) << lines;
    EXPECT_FLOAT_EQ(store.GetFloat(UIProc::kInitAdsDelayKey, -1), 0.1f);
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_TRUE(Analytics::IsInitialized());
    EXPECT_TRUE(AnalyticsSdks::Instance().SocialIsInitialized());
    EXPECT_TRUE(ADs::IsInitialized());
    // The stored switches hold from the first frame, before the settings menu was ever opened.
    EXPECT_TRUE(SoundsMan::IsMuted());
    EXPECT_FALSE(world.Service<Haptics>().IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Launch, StartUpTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "First" : "Later"; });

class WindowManagerTest : public WindowSceneTest {
protected:
    WindowManagerTest() { Load(); }
    CountingUpgradeWindow& Upgrade() const { return Get<CountingUpgradeWindow>("ui/upgrade"); }
    CountingCarWindow& CarBuy() const { return Get<CountingCarWindow>("ui/carbuy"); }
    Vec3 RigPos() const { return Rig().Object().Position(); }
};

TEST_F(WindowManagerTest, WithNothingOpenAGameWorldWindowOpensAtOnceAndTheCameraStays) {
    const Vec3 rig = RigPos();
    Upgrade().Show(building);
    EXPECT_TRUE(Upgrade().IsVisible());  // within the request, not a frame later
    EXPECT_EQ(Upgrade().shows, 1);
    EXPECT_EQ(Upgrade().m_sender.get(), building);
    Wait(5);
    EXPECT_FALSE(Rig().IsBlockMoving());
    ExpectNear(RigPos(), rig, "the camera did not move");
    EXPECT_EQ(Upgrade().shows, 1);
}

TEST_F(WindowManagerTest, AWindowWaitsForTheOpenOneThenTheCameraFliesBackAndIsHeld) {
    Window& win = Get<wndGameWin>("ui/win");
    win.Show(true);
    Wait(1);  // the win window brings the camera to the building; the player then drags it away
    Rig().Object().SetPosition(RigPos() + Vec3(40, 0, 60));
    const Vec3 rig = RigPos();
    Upgrade().Show(building);
    EXPECT_FALSE(Upgrade().IsVisible());
    Wait(2);
    EXPECT_FALSE(Upgrade().IsVisible());
    ExpectNear(RigPos(), rig, "the camera waits too");

    win.Hide();
    Frames(1);
    EXPECT_TRUE(Rig().IsBlockMoving());
    Wait(1);  // the glide back takes 0.5 s
    ExpectNear(RigPos(), kBuildingPos, "back over the building");
    Wait(1.9f - kFrame);
    EXPECT_TRUE(Rig().IsBlockMoving()) << "held for 3 s";
    Wait(0.2f);
    EXPECT_FALSE(Rig().IsBlockMoving());
    Wait(0.3f);  // 3.4 s after the close
    EXPECT_FALSE(Upgrade().IsVisible());
    Wait(0.2f);
    EXPECT_TRUE(Upgrade().IsVisible());
    EXPECT_EQ(Upgrade().shows, 1);
}

TEST_F(WindowManagerTest, ANewerRequestReplacesTheOneStillWaiting) {
    Ui().ShowMessage("Not enough diamonds");
    Upgrade().Show(building);
    CarBuy().Show(building);
    Frames(10);
    EXPECT_TRUE(Press("ui/msg/ok"));
    Wait(4);
    EXPECT_TRUE(CarBuy().IsVisible());
    EXPECT_EQ(CarBuy().shows, 1);
    Wait(10);
    EXPECT_EQ(Upgrade().shows, 0);
    EXPECT_FALSE(Upgrade().IsVisible());
}

// Windows open one at a time: a window that opens while another waits for the camera is waited for in
// turn, and a rating asked for over an open window takes its turn after it.
TEST_F(WindowManagerTest, AWindowThatOpensDuringTheWaitIsWaitedForInTurn) {
    Window& rate = Get<Window>("ui/rate");
    Ui().ShowMessage("Road closed");
    Upgrade().Show(building);
    EXPECT_TRUE(Press("ui/msg/ok"));
    Wait(1);
    rate.Show(true);
    Wait(4);
    EXPECT_FALSE(Upgrade().IsVisible()) << "opened over the rating window";
    rate.Hide();
    Wait(3.4f);
    EXPECT_FALSE(Upgrade().IsVisible());
    Wait(0.3f);
    EXPECT_TRUE(Upgrade().IsVisible());
    EXPECT_EQ(Upgrade().shows, 1);
}

TEST_F(WindowManagerTest, ARatingAskedForOverAnOpenWindowTakesItsTurnAfterIt) {
    Window& win = Get<wndGameWin>("ui/win");
    win.Show(true);
    EXPECT_TRUE(Ui().ShowRateUS(true));  // it will open: the caller shows no advert instead
    EXPECT_FALSE(Active("ui/rate"));
    win.Hide();
    Wait(3.6f);
    EXPECT_TRUE(Active("ui/rate"));
}

TEST_F(WindowManagerTest, OnlyTheCountedWindowsHoldBackTheGameWorldWindows) {
    struct Case {
        const char* path;
        bool counted;
    };
    const Case cases[] = {{"ui/win", true},   {"ui/upgrade", true},  {"ui/carbuy", true},
                          {"ui/rate", true},  {"ui/msg", true},      {"ui/event", true},
                          {"ui/menu", false}, {"ui/gameover", false}};
    for (const Case& c : cases) {
        Window& wnd = Get<Window>(c.path);
        wnd.Show(true);
        EXPECT_EQ(Ui().IsOpenAnyWnd(), c.counted) << c.path;
        EXPECT_EQ(CameraContext::Get().IsWindowOpen(), c.counted) << c.path;  // the camera sees the same
        wnd.Hide();
    }
    // The menu and the game-over window open: a tapped building's window still opens at once.
    Ui().ShowMainMenu(true);
    Ui().ShowGameOver(true, 10);
    Upgrade().Show(building);
    EXPECT_TRUE(Upgrade().IsVisible());
}

TEST_F(WindowManagerTest, HidingAMenuThatIsNotOpenRunsNoHook) {
    SceneObject& obj = world.CreateObject("menu2", world.Find("ui"));
    obj.SetActive(false);
    CountingMenu& menu = obj.AddComponent<CountingMenu>();
    Ui().m_mainMenu = &menu;
    Ui().ShowMainMenu(false);
    Ui().onClickPlayMain();
    EXPECT_EQ(menu.hides, 0);
    Ui().ShowMainMenu(true);
    EXPECT_TRUE(menu.IsVisible());
    EXPECT_EQ(menu.shows, 1);
    Ui().onClickPlayMain();
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_EQ(menu.hides, 1);
    Ui().ShowMainMenu(false);
    EXPECT_EQ(menu.hides, 1);
}

TEST_F(WindowManagerTest, TheButtonsMoveBetweenTheWinWindowTheMenuAndTheGameOverWindow) {
    Get<wndGameWin>("ui/win").Show(true);
    Ui().ShowWin(4);
    EXPECT_EQ(Get<wndGameWin>("ui/win").m_level, 4);  // what the win window was asked

    EXPECT_TRUE(Press("ui/win/next"));
    EXPECT_EQ(Stats::Instance().level(), 1);
    EXPECT_FALSE(Active("ui/win"));
    EXPECT_TRUE(Active("ui/menu"));
    EXPECT_TRUE(Press("ui/menu/btnPlay"));
    EXPECT_FALSE(Active("ui/menu"));

    Ui().ShowGameOver(false, 0);
    EXPECT_TRUE(Active("ui/gameover"));
    EXPECT_TRUE(Press("ui/gameover/restart"));
    EXPECT_FALSE(Active("ui/gameover"));
    EXPECT_TRUE(Active("ui/menu"));

    Ui().ShowMessage("Road closed");
    EXPECT_TRUE(Active("ui/msg"));
    EXPECT_EQ(Get<Text>("ui/msg/text").GetText(), "Road closed");
    EXPECT_TRUE(Press("ui/msg/ok"));
    EXPECT_FALSE(Active("ui/msg"));
}

TEST_F(WindowManagerTest, AWindowTheSceneLeftOutIsReportedNotFollowed) {
    Ui().m_wndGameOver = nullptr;
    Ui().m_wndRateUS = nullptr;
    LogCapture log;
    Ui().ShowGameOver(true, 3);
    EXPECT_TRUE(log.Contains("m_wndGameOver"));
    // The rating window is optional: without one the callers open the store page instead.
    EXPECT_FALSE(Ui().ShowRateUS(true));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// Each window reference of the window manager wants its own kind of window: pointing one at another
// window is a load error that names the field, not a window that silently never counts.
TEST(WindowManagerScene, AReferenceToTheWrongKindOfWindowIsALoadErrorNamingTheField) {
    const std::pair<const char*, const char*> fields[] = {
        {"m_wndBuildUpgrade", "WndBuildEvent"},
        {"WndBuildEvent", "WndCarBuy"},
        {"m_wndCarBuy", "Window"},
        {"m_bannerCover", "Window"},
    };
    for (const auto& [field, wrongType] : fields) {
        World world;
        RegisterAllGameComponents();
        const std::string scene = std::string(R"({ "objects": [
          { "name": "ui", "components": [ { "type": "UIProc", ")") +
                                  field + R"(": "#wnd" } ] },
          { "name": "wnd", "active": false, "components": [ { "type": ")" +
                                  wrongType + R"(" } ] } ] })";
        const LoadResult r = LoadSceneText(world, scene, "wrong.json");
        EXPECT_FALSE(r.ok) << field;
        ASSERT_FALSE(r.errors.empty()) << field;
        EXPECT_NE(r.errors[0].find(std::string("UIProc.") + field), std::string::npos) << r.errors[0];
    }
}

}  // namespace
}  // namespace vb::hudtest
