// Touches on the playing field: a short press on a building opens its window; a drag or a pinch does not.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "input/Input.h"
#include "render/Camera.h"
#include "render/Screen.h"

namespace vb::test {
namespace {

struct TouchCase {
    const char* name;
    float slide;  // pixels the finger moves between press and release
    int fingers;
    bool opensWindow;
};

class Touches : public FlowTest, public ::testing::WithParamInterface<TouchCase> {
protected:
    Vec2 ScreenPointOf(const char* building) {
        const Camera* camera = Camera::Main();
        const Vec3 top = world->Find(building)->Position() + Vec3(0, 3, 0);
        return Vec2(camera->WorldToScreenPoint(top));
    }
};

TEST_P(Touches, OnlyAShortOneFingerPressIsATap) {
    const TouchCase& c = GetParam();
    FlowSceneSpec spec = ThreeBuildings();
    spec.withCamera = true;
    for (BuildingSpec& b : spec.buildings) b.canUpgrade = true;  // every building opens the upgrade window
    Load(spec);
    ASSERT_EQ(Screen::Width(), 1080);  // a tap moves less than 1080 / 80 = 13.5 px
    Input& input = Input::Get();
    const Vec2 at = ScreenPointOf("b2");
    for (int f = 0; f < c.fingers; ++f)
        input.InjectTouchBegan(f, at + Vec2(150.0f * static_cast<float>(f), 0));
    Frames(1);
    if (c.slide > 0) {
        input.InjectTouchMoved(0, at + Vec2(c.slide, 0));
        Frames(1);
    }
    for (int f = 0; f < c.fingers; ++f) input.InjectTouchEnded(f);
    Frames(2);
    EXPECT_EQ(UpgradeWindow().senders,
              c.opensWindow ? std::vector<std::string>{"b2"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, Touches,
                         ::testing::Values(TouchCase{"tap", 0, 1, true},
                                           TouchCase{"slightSlide", 10, 1, true},
                                           TouchCase{"drag", 20, 1, false}, TouchCase{"pinch", 0, 2, false}),
                         CaseName());

TEST_F(FlowTest, ATapOnNothingOpensNothing) {
    FlowSceneSpec spec = ThreeBuildings();
    spec.withCamera = true;
    for (BuildingSpec& b : spec.buildings) b.canUpgrade = true;
    Load(spec);
    Input& input = Input::Get();
    input.InjectTouchBegan(0, {5, 5});
    Frames(1);
    input.InjectTouchEnded(0);
    Frames(2);
    EXPECT_TRUE(UpgradeWindow().senders.empty());
}

}  // namespace
}  // namespace vb::test
