// The turning and camera-facing decorations of the streets.
#include <gtest/gtest.h>

#include "TrafficFixtures.h"
#include "render/Camera.h"
#include "traffic/Rotator.h"

namespace vb::test {
namespace {

// Ten frames of 0.1 s add up to one second, so a selected axis must give a 70 degree turn. Values
// 4 and -1 select no axis and must leave the tilt as it was.
TEST(DecorTest, RotatorTurnsAboutItsOwnAxis) {
    RegisterForTrafficTests();
    struct Case {
        int axis;
        Vec3 turnedAbout;  // zero: not turned
    };
    const Case cases[] = {{0, kVec3Up},      {1, kVec3Up}, {2, kVec3Right},
                          {3, kVec3Forward}, {4, Vec3(0)}, {-1, Vec3(0)}};
    for (const Case& c : cases) {
        World world;
        SceneObject& o = world.CreateObject("fan");
        const Quat tilt = EulerDegrees({0, 0, 30});  // the object's own axes differ from the world's
        o.SetLocalRotation(tilt);
        auto& rotator = o.AddComponent<Rotator>();
        rotator.m_axis = static_cast<Rotator::Axis>(c.axis);
        for (int i = 0; i < 10; ++i) world.Frame(0.1f);  // 70 degrees a second
        // With the turn on the right of the tilt, it is made about the object's own axis; on the
        // left it would be about the world's.
        const Quat expected = c.turnedAbout == Vec3(0) ? tilt : tilt * AngleAxis(70, c.turnedAbout);
        EXPECT_LT(Angle(o.LocalRotation(), expected), 0.2f) << c.axis;
    }
}

TEST(DecorTest, BillboardFacesTheMainCamera) {
    RegisterForTrafficTests();
    World world;
    SceneObject& cam = world.CreateObject("camera");
    cam.SetTag(Camera::kMainCameraTag);
    cam.AddComponent<Camera>();
    cam.SetPosition({10, 5, 0});
    SceneObject& sign = world.CreateObject("sign");
    sign.AddComponent<Billboard>();
    world.Frame(0.02f);
    world.Frame(0.02f);
    // The sign stands at the origin, so this is the direction to the camera, about (0.894, 0.447,
    // 0): the sign must pitch up as well as turn.
    const Vec3 want = glm::normalize(Vec3(10, 5, 0));
    EXPECT_NEAR(glm::dot(sign.Forward(), want), 1, 1e-5f);
    EXPECT_NEAR(sign.Right().y, 0, 1e-5f);  // upright
}

}  // namespace
}  // namespace vb::test
