// The camera's ways back to the building under construction on the shipped city: the crosshair button
// after a drag, the timed return after the next-upgradable button, and the win window's return.
#include <gtest/gtest.h>

#include "ShippedCity.h"
#include "camera/CameraController.h"
#include "game/Bank.h"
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

}  // namespace
}  // namespace vb::test
