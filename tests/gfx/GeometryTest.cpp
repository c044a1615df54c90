/*
 * Checks the arithmetic behind the drawing without opening a window: the triangles of filled and
 * sliced images, box culling, GL version strings, and the order of focus and quit notices. The
 * image tests treat a triangle list as a shape in the unit square, measured with Area and probed
 * with Covers, so its expected values are shares of the image and not pixels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/AppLifecycle.h"
#include "gfx/Frustum.h"
#include "gfx/GfxWindow.h"
#include "gfx/UiFill.h"

namespace vb {
namespace {

// Adds half the cross product of two edges per triangle, without its sign, so the winding does not
// matter. Overlapping triangles count twice. The bound is written i + 2 < size because size - 2
// would wrap around for an empty list.
float Area(const std::vector<Vec2>& t) {
    float a = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vec2 u = t[i + 1] - t[i], v = t[i + 2] - t[i];
        a += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
}

// A point is inside a triangle when it lies on the same side of its three edges, whichever way the
// triangle winds. A point on an edge gives 0 and counts as covered, so hidden points must keep
// clear of the edges. A triangle of three equal points gives three zeros and would cover any
// point.
bool Covers(const std::vector<Vec2>& t, Vec2 p) {
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const auto side = [](Vec2 a, Vec2 b, Vec2 q) {
            return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
        };
        const float d0 = side(t[i], t[i + 1], p), d1 = side(t[i + 1], t[i + 2], p),
                    d2 = side(t[i + 2], t[i], p);
        if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
    }
    return false;
}

TEST(UiFillTest, AFilledImageShowsItsShareFromItsOrigin) {
    struct Case {
        ImageType type;
        FillMethod method;
        int origin;
        float amount;
        float area;
        Vec2 shown, hidden;  // a point inside the shown part, one outside it
    };
    // The point {2, 2} lies outside the unit square. It serves as the hidden point where the whole
    // image shows, and as a filler for the shown point where the area is 0, which the loop then
    // skips. A Simple image ignores its amount, so 0.2 still gives area 1, and an amount that is
    // not a number shows nothing.
    const Case cases[] = {
        {ImageType::Simple, FillMethod::Horizontal, 0, 0.2f, 1.0f, {0.9f, 0.9f}, {2, 2}},
        {ImageType::Filled, FillMethod::Horizontal, 0, 0.25f, 0.25f, {0.1f, 0.5f}, {0.5f, 0.5f}},
        {ImageType::Filled, FillMethod::Horizontal, 1, 0.25f, 0.25f, {0.9f, 0.5f}, {0.5f, 0.5f}},
        {ImageType::Filled, FillMethod::Vertical, 0, 0.5f, 0.5f, {0.5f, 0.2f}, {0.5f, 0.8f}},
        {ImageType::Filled, FillMethod::Vertical, 1, 0.5f, 0.5f, {0.5f, 0.8f}, {0.5f, 0.2f}},
        {ImageType::Filled, FillMethod::Radial360, 0, 0.25f, 0.25f, {0.7f, 0.9f}, {0.3f, 0.9f}},  // top,
                                                                                                  // clockwise
        {ImageType::Filled, FillMethod::Radial360, 0, 0.5f, 0.5f, {0.9f, 0.1f}, {0.1f, 0.5f}},
        {ImageType::Filled, FillMethod::Radial360, 0, 1.0f, 1.0f, {0.05f, 0.95f}, {2, 2}},
        {ImageType::Filled, FillMethod::Radial360, 2, 0.25f, 0.25f, {0.3f, 0.1f}, {0.7f, 0.1f}},  // from the
                                                                                                  // bottom
        {ImageType::Filled, FillMethod::Horizontal, 0, 0.0f, 0.0f, {2, 2}, {0.5f, 0.5f}},
        {ImageType::Filled, FillMethod::Radial360, 0, NAN, 0.0f, {2, 2}, {0.5f, 0.9f}},
    };
    for (const Case& c : cases) {
        std::vector<Vec2> t;
        FillTriangles(c.type, c.method, c.origin, c.amount, t);
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount);
        EXPECT_NEAR(Area(t), c.area, 1e-4f);
        if (c.area > 0) {
            EXPECT_TRUE(Covers(t, c.shown));
        }
        EXPECT_FALSE(Covers(t, c.hidden));
    }
}

TEST(UiFillTest, SlicedImagesKeepTheirBordersAndShrinkThemTogetherWhenTheRectangleIsSmall) {
    struct Case {
        Vec2 rect;
        Vec2 firstStop;    // where the bottom-left border ends, in the rectangle's unit square
        size_t triangles;  // 9 cells of two, fewer when the middle vanishes
    };
    // Two borders of 40 need 80. In a width of 60 they are scaled by 60 / 80 = 0.75 to 30 each,
    // half of the width, and the middle column vanishes. At 60 x 200 the height has room but takes
    // the same scale, so the stop is 30 / 200, and 2 columns by 3 rows of two triangles make 12.
    const Case cases[] = {
        {{400, 100}, {40.0f / 400, 40.0f / 100}, 18},  // borders at their size, the middle stretched
        {{60, 60}, {0.5f, 0.5f}, 8},                   // two borders do not fit: both shrink to 30
        {{60, 200}, {0.5f, 30.0f / 200}, 12},          // shrunk together, so corners stay round
    };
    for (const Case& c : cases) {
        std::vector<SlicedPoint> t;
        SlicedTriangles(c.rect, {128, 128}, Vec4(40), t);
        SCOPED_TRACE(testing::Message() << c.rect.x << " x " << c.rect.y);
        // An ASSERT, as the points are indexed below. Those checks rely on the order of the
        // points: the first triangle belongs to the bottom-left cell, with t[1] on the cell's
        // right side and t[2] at its top right corner.
        ASSERT_EQ(t.size(), c.triangles * 3);
        std::vector<Vec2> at;
        for (const SlicedPoint& p : t) at.push_back(p.at);
        EXPECT_NEAR(Area(at), 1.0f, 1e-4f);
        // The corner cell shows the sprite's corner: 40 of its 128 pixels.
        EXPECT_NEAR(t[1].at.x, c.firstStop.x, 1e-5f);
        EXPECT_NEAR(t[2].at.y, c.firstStop.y, 1e-5f);
        // Holds for the shrunk borders as well: a border drawn 30 wide still shows the full 40
        // pixels of the sprite.
        EXPECT_NEAR(t[2].uv.x, 40.0f / 128, 1e-5f);
    }
    std::vector<SlicedPoint> none;
    // With no width a border cannot be expressed as a share of the rectangle, so the result is
    // empty.
    SlicedTriangles({0, 50}, {128, 128}, Vec4(40), none);
    EXPECT_TRUE(none.empty());
}

TEST(FrustumTest, BoxesOutsideAnyPlaneAreRejected) {
    // A camera at the origin looking along +z, 90 degrees wide, depth 1..100.
    const Mat4 viewProj = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 1.0f, 100.0f);
    const Frustum f = Frustum::FromViewProjection(viewProj);
    struct Case {
        Vec3 centre;
        bool visible;
    };
    // At 90 degrees the view is as wide to each side as it is deep, 10 at z = 10. The boxes reach
    // 1 from their centre: the one at x = 10.5 starts at 9.5 and is partly in view, the one at 30
    // starts at 29 and is not. At z = 100.5 the near side, 99.5, is still before the far plane.
    const Case cases[] = {{{0, 0, 10}, true},   {{0, 0, -10}, false},   {{0, 0, 150}, false},
                          {{30, 0, 10}, false}, {{10.5f, 0, 10}, true}, {{0, 0, 100.5f}, true},
                          {{0, -40, 10}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(f.Intersects({c.centre, Vec3(1)}), c.visible) << c.centre.x << "," << c.centre.z;

    // A quarter turn about the up axis swaps x and z, so extents (1, 2, 3) become (3, 2, 1). They
    // must stay positive although the turn maps one axis onto a negative one.
    const Bounds moved =
        TransformBounds({Vec3(0), Vec3(1, 2, 3)}, glm::rotate(Mat4(1), glm::radians(90.0f), kVec3Up));
    EXPECT_NEAR(moved.extents.x, 3, 1e-5f);
    EXPECT_NEAR(moved.extents.z, 1, 1e-5f);
}

TEST(GlesVersionTest, OnlyOpenGlEsStringsCount) {
    EXPECT_EQ(ParseGlesVersion("OpenGL ES 3.2 Mesa 22.3.6").major, 3);
    EXPECT_EQ(ParseGlesVersion("OpenGL ES 2.0 Mesa").major, 2);
    // A desktop GL string gives 0, so that its 4.6 cannot pass for an ES version of 3 or more.
    EXPECT_EQ(ParseGlesVersion("4.6 (Core Profile) Mesa").major, 0);
    EXPECT_EQ(ParseGlesVersion("").major, 0);
}

TEST(AppLifecycleTest, ListenersHearFocusChangesOnceAndMayLeaveWhileTold) {
    World world;
    struct Listener : AppLifecycle {
        int focus = 0, lost = 0, quits = 0;
        AppLifecycle* removeOnQuit = nullptr;
        void OnFocus(bool focused) override { focused ? ++focus : ++lost; }
        void OnQuit() override {
            ++quits;
            // Changes the hub's listeners while the hub is still telling them.
            if (removeOnQuit) AppLifecycleHub::Get().Remove(removeOnQuit);
        }
    } a, b;
    a.removeOnQuit = &b;
    AppLifecycleHub& hub = AppLifecycleHub::Get();
    hub.Add(&a);
    hub.Add(&b);
    // Added twice, yet told once. The repeated loss of focus below is no change either, so a.lost
    // ends at 1.
    hub.Add(&a);
    hub.NotifyFocus(false);
    hub.NotifyFocus(false);
    hub.NotifyFocus(true);
    EXPECT_EQ(a.lost, 1);
    EXPECT_EQ(a.focus, 1);
    hub.NotifyQuit();
    EXPECT_EQ(a.quits, 1);
    EXPECT_EQ(b.quits, 0);  // removed by a before its turn
}

}  // namespace
}  // namespace vb
