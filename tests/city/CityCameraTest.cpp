// The camera's ways back to the building under construction on the shipped city: the crosshair button
// after a drag, the timed return after the next-upgradable button, the win window's return and the window
// manager's return before a waiting window opens.
#include <gtest/gtest.h>

#include <functional>

#include "ShippedCity.h"
#include "camera/CameraController.h"
#include "game/Bank.h"
#include "game/GameKeys.h"
#include "prefs/PrefStore.h"
#include "scene/SceneObject.h"
#include "ui/Button.h"
#include "voxel/UpgradableBuilding.h"

namespace vb::test {
namespace {

constexpr const char* kCrosshair = "hud/canvas/bottom/current";
constexpr const char* kNextUb = "hud/canvas/bottom/next_ub";

float Away(ShippedCity& city, const SceneObject& building) {
    return glm::length(city.Viewed() - building.Position());
}

// Drags the city far off, presses the crosshair as soon as it shows and checks that the camera is back
// over the current building well before the timed return would have brought it.
void DragAwayAndPressTheCrosshair(ShippedCity& city, const char* when) {
    city.Drag({540, 500}, {540, 1500}, 15);
    SceneObject& current = city.Current();
    ASSERT_GT(Away(city, current), 20.0f) << when;
    city.Run(1.0f);  // the flow's periodic check shows the button within 0.8 s
    ASSERT_TRUE(city.Obj(kCrosshair).ActiveSelf()) << when;
    ASSERT_TRUE(city.Press(kCrosshair)) << when;
    city.Run(1.4f);  // the glide takes 1.2 s; the timed return of the drag would come 3 s after it
    EXPECT_LT(Away(city, current), 1.0f) << when;
    city.Run(1.0f);
    EXPECT_FALSE(city.Obj(kCrosshair).ActiveSelf()) << when;
}

TEST(CityCamera, TheCrosshairBringsTheCameraBackAtStartAfterARestoreAndAfterAnUpgrade) {
    {
        TempFolder save;
        ShippedCity city(save.Path());
        ASSERT_TRUE(city.Loaded());
        city.Run(2);
        DragAwayAndPressTheCrosshair(city, "fresh start");
    }
    {
        // A player 7 buildings in: the cafe, number 7, is finished and can be upgraded.
        TempFolder save;
        ShippedCity::WriteStage(save.Path(), 7);
        ShippedCity city(save.Path());
        ASSERT_TRUE(city.Loaded());
        city.Run(2);
        EXPECT_EQ(city.Current().Name(), "b07_townhouse");
        DragAwayAndPressTheCrosshair(city, "after a restore");

        // The upgrade bought through its window, as the player buys it.
        Bank::AddDiamonds(1000);
        UpgradableBuilding& cafe = city.Get<UpgradableBuilding>("buildings/b06_cafe");
        const int step = cafe.GetBuildinigIndex();
        city.TapBuilding("buildings/b06_cafe");
        ASSERT_TRUE(city.Obj("hud/canvas/wnd_upgrade").ActiveSelf());
        ASSERT_TRUE(city.Press("hud/canvas/wnd_upgrade/card/buy"));
        city.Run(3);
        ASSERT_EQ(cafe.GetBuildinigIndex(), step + 1);
        DragAwayAndPressTheCrosshair(city, "after an upgrade");
    }
}

TEST(CityCamera, TheNextUpgradableButtonShowsABuildingAndTheCameraComesBackByItself) {
    TempFolder save;
    ShippedCity::WriteStage(save.Path(), 10);  // the cafe (number 7) and the cottage (number 9) upgrade
    ShippedCity city(save.Path());
    ASSERT_TRUE(city.Loaded());
    city.Run(2);
    ASSERT_TRUE(city.Obj(kNextUb).ActiveSelf());
    const char* expected[] = {"buildings/b06_cafe", "buildings/b08_cottage", "buildings/b06_cafe"};
    for (const char* path : expected) {
        ASSERT_TRUE(city.Press(kNextUb));
        city.Run(1.5f);
        EXPECT_LT(Away(city, city.Obj(path)), 1.0f) << path;
    }
    // Every move re-arms the 8 s return; then the camera glides back to the building under construction.
    city.Run(CameraController::kMoveBackTimer + 1.5f);
    EXPECT_LT(Away(city, city.Current()), 1.0f);
}

bool RunUntil(ShippedCity& city, float seconds, const std::function<bool()>& done) {
    for (float t = 0; t < seconds; t += ShippedCity::kFrame) {
        if (done()) return true;
        city.Frames(1);
    }
    return done();
}

bool Completed() {
    return PrefStore::Instance().HasKey(kRoadButtonKey);
}

// The win window flies the camera back when it opens: the player had sent it to an upgradable building
// (whose 8 s return is far off) just before.
TEST(CityCamera, TheWinWindowBringsTheCameraBackToTheFinishedBuilding) {
    TempFolder save;
    ShippedCity::WriteStage(save.Path(), 11, /*bricksLeft=*/1);
    ShippedCity city(save.Path());
    ASSERT_TRUE(city.Loaded());
    const char* win = "hud/canvas/wnd_win";
    ASSERT_TRUE(RunUntil(city, 120, Completed));
    ASSERT_TRUE(city.Press(kNextUb));
    city.Run(1.2f);
    ASSERT_GT(Away(city, city.Current()), 20.0f);
    ASSERT_TRUE(RunUntil(city, 3, [&] { return city.Obj(win).ActiveSelf(); }));
    city.Run(1.4f);
    EXPECT_LT(Away(city, city.Current()), 1.0f);
}

// A win window that waits behind the event window: when the event window closes, the window manager
// flies the camera back (and holds it there) before the win window opens.
TEST(CityCamera, TheWindowManagerBringsTheCameraBackBeforeAWaitingWindowOpens) {
    TempFolder save;
    ShippedCity::WriteStage(save.Path(), 22, /*bricksLeft=*/1);
    ShippedCity city(save.Path());
    ASSERT_TRUE(city.Loaded());
    const char* hall = "buildings/b21_town_hall";
    const char* win = "hud/canvas/wnd_win";
    city.LookAt(hall);
    city.TapBuilding(hall);
    ASSERT_TRUE(city.Obj("hud/canvas/wnd_event").ActiveSelf());
    ASSERT_TRUE(RunUntil(city, 120, Completed));
    city.Run(2.5f);  // the win window asks for its turn 2 s after the completion
    ASSERT_FALSE(city.Obj(win).ActiveSelf());
    ASSERT_GT(Away(city, city.Current()), 20.0f);
    ASSERT_TRUE(city.Press("hud/canvas/wnd_event/card/close"));
    city.Run(1.4f);
    EXPECT_LT(Away(city, city.Current()), 1.0f);
    EXPECT_FALSE(city.Obj(win).ActiveSelf());
    EXPECT_TRUE(RunUntil(city, 3, [&] { return city.Obj(win).ActiveSelf(); }));
}

}  // namespace
}  // namespace vb::test
