/*
 * Casts rays through PhysicsWorld at colliders laid out along the x axis, so the expected
 * distances and normals follow from positions and sizes by simple sums. The fixture's helpers
 * build the scene, and the tests then vary a filter, a length limit, a moved object or a malformed
 * ray. A new collider is visible to a ray before a frame has run, so most tests never call Step.
 */
#include <cmath>
#include <limits>

#include "PhysicsFixture.h"
#include "log/Log.h"

namespace vb::testing {
namespace {

using RaycastTest = PhysicsTest;

// Starts to the left of the boxes it is cast at, so a face at x is x + 10 away.
const Ray kAlongX{{-10, 0, 0}, {1, 0, 0}};

// The farther box is created first, so creation order cannot pass for distance order.
TEST_F(RaycastTest, HitsTheNearerOfTwoBoxesWithPointNormalAndDistance) {
    Box("far", {6, 0, 0});
    SceneObject& near = Box("near", {2, 0, 0}, Vec3(2));
    auto hit = Physics().Raycast(kAlongX);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &near);
    EXPECT_EQ(hit->collider, near.GetComponent<Collider>());
    // The near box is 2 wide around x = 2, so its face is at x = 1, and 1 - (-10) = 11.
    EXPECT_NEAR(hit->distance, 11, 1e-3);
    EXPECT_NEAR(hit->point.x, 1, 1e-3);
    EXPECT_NEAR(hit->normal.x, -1, 1e-3);
    // From the other side the other box is the nearer one.
    auto back = Physics().Raycast({{20, 0, 0}, {-1, 0, 0}});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->object->Name(), "far");
    EXPECT_NEAR(back->normal.x, 1, 1e-3);
}

// The ray meets zone, car and house in that order, so a hit on a later one proves that the filter
// passed over those before it.
TEST_F(RaycastTest, FiltersByTriggerTagAndLayer) {
    Box("zone", {0, 0, 0}, Vec3(2), true);
    SceneObject& car = Box("car", {4, 0, 0});
    car.SetTag("Car");
    car.SetLayer(3);
    SceneObject& house = Box("house", {8, 0, 0});
    house.SetLayer(5);
    struct Case {
        const char* name;
        RaycastFilter filter;
        const char* expect;  // nullptr: no hit
    };
    // Bit n of the mask admits layer n: 1u << 5 skips car on layer 3 and reaches house. The mask
    // of nobody also admits triggers, so only the mask can cause that miss.
    const Case cases[] = {
        {"triggers are passed by default", {}, "car"},
        {"triggers when asked", {.includeTriggers = true}, "zone"},
        {"tag skips other objects", {.tag = "Car"}, "car"},
        {"tag nobody has", {.tag = "Worker"}, nullptr},
        {"layer mask", {.layerMask = 1u << 5}, "house"},
        {"layer mask of nobody", {.layerMask = 1u << 7, .includeTriggers = true}, nullptr},
        {"trigger on layer 0", {.layerMask = 1u, .includeTriggers = true}, "zone"},
    };
    for (const Case& c : cases) {
        auto hit = Physics().Raycast(kAlongX, kUnlimitedDistance, c.filter);
        if (!c.expect) {
            EXPECT_FALSE(hit) << c.name;
            continue;
        }
        ASSERT_TRUE(hit) << c.name;
        EXPECT_EQ(hit->object->Name(), c.expect) << c.name;
    }
}

TEST_F(RaycastTest, LengthLimitsAndRaysStartingInside) {
    Box("wall", {5, 0, 0}, Vec3(2));  // faces at x = 4 and x = 6
    const Ray fromOrigin{{0, 0, 0}, {1, 0, 0}};
    // The near face is 4 away, so the two lengths bracket it.
    EXPECT_FALSE(Physics().Raycast(fromOrigin, 3.9f));
    EXPECT_TRUE(Physics().Raycast(fromOrigin, 4.1f));
    EXPECT_TRUE(Physics().Raycast(fromOrigin));  // unlimited
    EXPECT_FALSE(Physics().Raycast({{0, 0, 0}, {-1, 0, 0}}));
    // A ray from inside the wall does not hit the wall itself, but what lies beyond.
    EXPECT_FALSE(Physics().Raycast({{5, 0, 0}, {1, 0, 0}}));
    SceneObject& beyond = Sphere("beyond", {10, 0, 0}, 1);
    auto hit = Physics().Raycast({{5, 0, 0}, {1, 0, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &beyond);
    // The sphere's surface starts at x = 9, 4 beyond the origin at 5.
    EXPECT_NEAR(hit->distance, 4, 1e-3);
    // A far origin and an unnormalised direction still give distances along the ray.
    auto far = Physics().Raycast({{-5000, 0, 0}, {10, 0, 0}});
    ASSERT_TRUE(far);
    // 4 - (-5000) = 5004; counted in multiples of the direction's length 10 it would be 500.4. The
    // tolerance is wider because floats near 5000 are about 0.0005 apart.
    EXPECT_NEAR(far->distance, 5004, 0.05);
}

TEST_F(RaycastTest, SeesMovesFromTheNextFrameOrAtOnceAfterSync) {
    SceneObject& box = Box("box", {5, 0, 0});
    EXPECT_TRUE(Physics().Raycast(kAlongX));  // added this frame: seen at once
    box.SetPosition({5, 10, 0});
    EXPECT_TRUE(Physics().Raycast(kAlongX));  // still where the frame's first ray saw it
    Physics().SyncTransforms();
    EXPECT_FALSE(Physics().Raycast(kAlongX));
    // This move is picked up by the frame alone, with no explicit sync.
    box.SetPosition({5, 0, 0});
    Step();
    EXPECT_TRUE(Physics().Raycast(kAlongX));
    // The static form asks the current game.
    auto hit = vb::Physics::Raycast(kAlongX, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &box);
}

TEST_F(RaycastTest, BadRaysHitNothingAndSayWhy) {
    Box("box", {0, 0, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Ray ray;
        float length;
    };
    const Case cases[] = {
        {"origin not a number", {{nan, 0, 0}, {1, 0, 0}}, 10},
        {"origin at infinity", {{-inf, 0, 0}, {1, 0, 0}}, 10},
        {"zero direction", {{-5, 0, 0}, {0, 0, 0}}, 10},
        {"direction not a number", {{-5, 0, 0}, {nan, 0, 0}}, 10},
        {"negative length", {{-5, 0, 0}, {1, 0, 0}}, -1},
        {"length not a number", {{-5, 0, 0}, {1, 0, 0}}, nan},
    };
    for (const Case& c : cases) {
        // One capture per case, so the count of 1 belongs to that ray alone.
        LogCapture capture;
        EXPECT_FALSE(Physics().Raycast(c.ray, c.length)) << c.name;
        EXPECT_EQ(capture.Count(LogLevel::Error), 1) << c.name;
    }
    EXPECT_FALSE(Physics().Raycast({{-5, 0, 0}, {1, 0, 0}}, 0));  // a zero length is no error, just no hit
}

}  // namespace
}  // namespace vb::testing
