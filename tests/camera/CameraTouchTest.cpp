// Touch and wheel on the camera rig: pinch zoom, wheel zoom, the drag anchor and the hand-over from two
// fingers to one.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraFixture.h"

namespace vb::camtest {
namespace {

const Vec2 kLeft{400, 900};
const Vec2 kRight{600, 900};

TEST(CameraCreation, TakesTheStoredZoomOrStoresTheStartZoom) {
    struct Case {
        const char* name;
        std::optional<float> stored;
        float expected;
    };
    const Case cases[] = {{"first start", std::nullopt, 62}, {"stored", 100, 100}};
    for (const Case& c : cases) {
        CameraRig s(c.stored);
        EXPECT_FLOAT_EQ(s.ctl->Zoom(), c.expected) << c.name;
        EXPECT_FLOAT_EQ(s.StoredZoom(), c.expected) << c.name;
        // Placed at once, backed off from the pivot along its view direction.
        ExpectNear(s.cam->LocalPosition(), -s.cam->Forward() * c.expected, 1e-3f, c.name);
    }
}

// Two fingers pressed 200 px apart, then one frame in which the right finger moves by `spread` px and
// the wheel turns by `wheel`.
TEST(CameraZoomInput, PinchAndWheelSteps) {
    struct Case {
        const char* name;
        float stored;
        float spread;
        float wheel;
        float expected;
    };
    const Case cases[] = {
        {"3 px apart is still", 100, 3, 0, 100},
        {"3 px closer is still", 100, -3, 0, 100},
        {"4 px apart comes 0.2 closer", 100, 4, 0, 99.8f},
        {"13 px apart comes 2 closer", 100, 13, 0, 98},
        {"13 px closer backs off 2", 100, -13, 0, 102},
        {"spreading at 40 keeps 40", 40, 150, 0, 40},
        {"pinching at 250 keeps 250", 250, -150, 0, 250},
        {"wheel away backs off", 100, 0, 0.5f, 110},
        {"wheel towards comes closer", 100, 0, -0.25f, 95},
        {"a wheel twitch is ignored", 100, 0, 0.005f, 100},
    };
    for (const Case& c : cases) {
        CameraRig s(c.stored);
        s.input->InjectTouchBegan(0, kLeft);
        s.input->InjectTouchBegan(1, kRight);
        s.Step();
        ASSERT_TRUE(s.ctl->IsClicked()) << c.name;
        if (c.spread != 0) s.input->InjectTouchMoved(1, kRight + Vec2(c.spread, 0));
        if (c.wheel != 0) s.input->InjectWheel(c.wheel);
        s.Step();
        EXPECT_NEAR(s.ctl->Zoom(), c.expected, 1e-4f) << c.name;
        s.Wait(kZoomDuration + 2 * kFrame);  // the move starts in the frame after the step
        EXPECT_NEAR(s.CameraDistance(), c.expected, 1e-3f) << c.name;
        // Zooming by hand never changes the zoom the rig returns to.
        EXPECT_FLOAT_EQ(s.StoredZoom(), c.stored) << c.name;
    }
}

TEST(CameraZoomInput, PinchNeedsAPress) {
    CameraRig s(100);
    s.input->InjectTouchBegan(0, kLeft);
    s.input->InjectTouchBegan(1, kRight);
    s.Step();
    s.ctl->onClick(false);  // the driver saw a release the rig must honour
    s.input->InjectTouchMoved(1, kRight + Vec2(50, 0));
    s.Step();
    EXPECT_FLOAT_EQ(s.ctl->Zoom(), 100);
}

TEST(CameraDrag, TheGroundPointStaysUnderTheFinger) {
    CameraRig s;
    const Vec2 start{540, 700};
    s.input->InjectTouchBegan(0, start);
    s.Step();
    const Vec3 anchor = CameraRig::Ground(start);
    EXPECT_EQ(s.ctl->TouchStart(), anchor);
    for (int k = 1; k <= 10; ++k) {
        const Vec2 finger = start + Vec2(12.0f * k, -25.0f * k);
        s.input->InjectTouchMoved(0, finger);
        s.Step();
        ExpectNear(CameraRig::Ground(finger), anchor, 1e-3f, "frame " + std::to_string(k));
    }
    EXPECT_GT(glm::length(s.rig->Position()), 1.0f);
    EXPECT_FLOAT_EQ(s.rig->Position().y, 0);  // the rig slides over the ground
}

TEST(CameraDrag, LiftingOneOfTwoFingersDoesNotJump) {
    for (int lifted : {0, 1}) {
        const int kept = 1 - lifted;
        CameraRig s;
        const Vec2 down[2] = {{400, 800}, {700, 800}};
        s.input->InjectTouchBegan(0, down[0]);
        s.Step();
        s.input->InjectTouchBegan(1, down[1]);
        s.Step();
        // Both fingers slide together (no pinch): nothing pans while two are down.
        const Vec2 slide{30, -50};
        for (int k = 1; k <= 3; ++k) {
            s.input->InjectTouchMoved(0, down[0] + slide * float(k));
            s.input->InjectTouchMoved(1, down[1] + slide * float(k));
            s.Step();
        }
        EXPECT_EQ(s.rig->Position(), kVec3Zero);
        EXPECT_FLOAT_EQ(s.ctl->Zoom(), 62);

        s.input->InjectTouchEnded(lifted);
        s.Step();
        const Vec2 at = down[kept] + slide * 3.0f;
        const Vec3 grip = CameraRig::Ground(at);
        EXPECT_EQ(s.rig->Position(), kVec3Zero) << "lifted " << lifted;
        // A two-finger release does not schedule a return.
        EXPECT_FALSE(s.ctl->IsInvoking(CameraController::kMoveBackCall)) << "lifted " << lifted;

        Vec2 finger = at;
        for (int k = 0; k < 5; ++k) {
            finger += Vec2(15, 20);
            s.input->InjectTouchMoved(kept, finger);
            s.Step();
        }
        ExpectNear(CameraRig::Ground(finger), grip, 1e-3f, "lifted " + std::to_string(lifted));
    }
}

TEST(CameraGround, ScreenPointsMapToTheGroundOrTheOrigin) {
    CameraRig s;
    // The screen centre looks at the pivot; the top of a 50-degree tilt with a 60-degree view still meets
    // the ground, a sky-high camera looking up does not.
    ExpectNear(CameraRig::Ground({540, 960}), s.rig->Position(), 1e-3f);
    EXPECT_GT(CameraRig::Ground({540, 1920}).z, CameraRig::Ground({540, 960}).z);
    s.cam->SetLocalRotation(EulerDegrees({-30, 0, 0}));
    EXPECT_EQ(CameraRig::Ground({540, 960}), kVec3Zero);
}

}  // namespace
}  // namespace vb::camtest
