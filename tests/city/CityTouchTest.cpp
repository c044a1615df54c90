// Fingers on the shipped city: two fingers becoming one never jump the city.
#include <gtest/gtest.h>

#include <cmath>

#include "ShippedCity.h"
#include "scene/SceneObject.h"

namespace vb::test {
namespace {

// Two fingers go down on the street, optionally pinch apart, then one of them is lifted while the other
// stays; the one left then drags on. Through all of it, the ground point under the remaining finger at
// the lift stays under it.
TEST(CityTouch, LiftingEitherOfTwoFingersLeavesTheGroundUnderTheOtherStill) {
    struct Case {
        const char* name;
        int lifted;   // 0 or 1: which finger goes up
        float pinch;  // px each finger moves apart per frame before the lift
    };
    const Case cases[] = {
        {"first finger, no pinch", 0, 0},
        {"second finger, no pinch", 1, 0},
        {"first finger after a pinch", 0, 8},
        {"second finger after a pinch", 1, 8},
    };
    for (const Case& c : cases) {
        TempFolder save;
        ShippedCity city(save.Path());
        ASSERT_TRUE(city.Loaded());
        city.Run(2);  // the rig has settled over the first building
        Vec2 at[2] = {{240, 520}, {840, 1380}};
        city.FingerDown(11, at[0]);
        city.Frames(1);
        city.FingerDown(12, at[1]);
        city.Frames(1);
        for (int k = 0; k < 6; ++k) {
            at[0] -= Vec2(c.pinch);
            at[1] += Vec2(c.pinch);
            city.FingerMove(11, at[0]);
            city.FingerMove(12, at[1]);
            city.Frames(1);
        }
        const int kept = 1 - c.lifted;
        const Vec3 grip = ShippedCity::GroundUnder(at[kept]);
        city.FingerUp(c.lifted == 0 ? 11 : 12, at[c.lifted]);
        city.Frames(1);
        float worst = glm::length(ShippedCity::GroundUnder(at[kept]) - grip);
        // The finger left rests a moment (a zoom step may still be gliding), then drags on.
        for (int k = 0; k < 30; ++k) {
            city.Frames(1);
            worst = std::max(worst, glm::length(ShippedCity::GroundUnder(at[kept]) - grip));
        }
        for (int k = 0; k < 20; ++k) {
            at[kept] += Vec2(6, -9);
            city.FingerMove(kept == 0 ? 11 : 12, at[kept]);
            city.Frames(1);
            worst = std::max(worst, glm::length(ShippedCity::GroundUnder(at[kept]) - grip));
        }
        RecordProperty(c.name, std::to_string(worst));
        EXPECT_LT(worst, 1.0f) << c.name;
        city.FingerUp(kept == 0 ? 11 : 12, at[kept]);
        city.Frames(2);
    }
}

}  // namespace
}  // namespace vb::test
