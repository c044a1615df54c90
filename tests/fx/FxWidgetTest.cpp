/*
 * Runs the opacity and fly-to-element effects frame by frame on a small scene and compares colours
 * and positions with values worked out here. An effect is added to the scene's proc, the first
 * step starts it and the later ones move it along, so one of 16 frames is half way after 1 + 8
 * steps and done after 17. Effects that lack what they need must leave the proc without touching
 * the object.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FxTestUtil.h"
#include "fx/FxMoveToTransformUI.h"
#include "fx/FxOpacity.h"
#include "log/Log.h"
#include "render/Camera.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace vb {
namespace {

using fxtest::Frames;
using fxtest::FxScene;

// Eased progress at half time: sin(0.5 * pi / 2) is about 0.7071, so more than half the way is
// done by then.
const float kHalf = std::sin(0.25f * 3.1415927f);

template <typename G>
void FadesOnlyTheAlpha() {
    FxScene s;
    G& graphic = s.obj.AddComponent<G>();
    // The alpha of 0.5 differs from both ends of the fade, so starting from the present alpha
    // would show up.
    graphic.SetColor({0.2f, 0.4f, 0.6f, 0.5f});
    s.proc.template Add<FxOpacity>(1.0f, 0.0f, Frames(16));
    s.Step();  // set to `a` when it starts
    EXPECT_EQ(graphic.GetColor(), (Rgba{0.2f, 0.4f, 0.6f, 1.0f}));
    // Half way, the alpha is 1 - 0.7071, about 0.2929; a linear fade would give 0.5.
    s.Step(8);
    EXPECT_NEAR(graphic.Alpha(), 1.0f - kHalf, 1e-6f);
    s.Step(8);
    EXPECT_EQ(graphic.GetColor(), (Rgba{0.2f, 0.4f, 0.6f, 0.0f}));
}

TEST(FxOpacity, FadesAnImage) {
    FadesOnlyTheAlpha<Image>();
}
TEST(FxOpacity, FadesAText) {
    FadesOnlyTheAlpha<Text>();
}

TEST(FxOpacity, WithoutAGraphicDoesNothing) {
    FxScene s;
    s.proc.Add<FxOpacity>(0.0f, 1.0f, Frames(2));
    s.Step(4);
    EXPECT_FALSE(s.proc.HasEffects());
}

// A coin in the world and a counter on the screen, seen by a camera at the origin looking along +z.
struct Flight : FxScene {
    SceneObject& camObj = world.CreateObject("camera");
    Camera& camera = camObj.AddComponent<Camera>();
    SceneObject& counter = world.CreateObject("counter");
    Flight() {
        camObj.SetTag(Camera::kMainCameraTag);
        camera.SetPixelSize({1080, 1920});
        counter.SetPosition({540, 960, 0});  // the middle of the screen, in pixels
        obj.SetPosition({3, -2, 10});
    }
    // Works out the target from the element's present position, so call it again after the element
    // moves.
    Vec3 Under(const SceneObject& element) const {
        return camera.ScreenToWorldPoint(
            {element.Position().x, element.Position().y, FxMoveToTransformUI::kDepth});
    }
};

TEST(FxMoveToTransformUI, FliesToThePointUnderTheElementAndFollowsIt) {
    Flight f;
    auto* fly = f.proc.Add<FxMoveToTransformUI>(&f.counter, Frames(16));
    const Vec3 start = f.obj.Position();
    f.Step(9);
    EXPECT_EQ(fly->startPos, start);
    const Vec3 middle = f.Under(f.counter);
    EXPECT_NEAR(middle.z, 4.0f, 1e-4f);  // straight ahead, 4 units out
    EXPECT_LT(glm::length(f.obj.Position() - (start + (middle - start) * kHalf)), 1e-4f);
    f.counter.SetPosition({100, 1800, 0});  // the counter moves: the flight follows
    f.Step(8);
    EXPECT_LT(glm::length(f.obj.Position() - f.Under(f.counter)), 1e-4f);
}

TEST(FxMoveToTransformUI, WithoutACameraOrAnElementStaysPut) {
    for (bool dropCamera : {true, false}) {
        Flight f;
        f.proc.Add<FxMoveToTransformUI>(&f.counter, Frames(4));
        // Gone before the first step, so the effect meets the loss as it starts. One warning over
        // six steps means it gives up instead of retrying.
        f.world.Destroy(dropCamera ? &f.camObj : &f.counter);
        LogCapture log;
        f.Step(6);
        EXPECT_EQ(f.obj.Position(), Vec3(3, -2, 10));
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_FALSE(f.proc.HasEffects());
    }
}

}  // namespace
}  // namespace vb
