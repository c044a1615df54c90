/*
 * Checks how rigid bodies fall, land, take forces and follow scripts, and what their colliders
 * report. Tests place objects, run a number of fixed steps, then compare positions, velocities and
 * the contact lines handed over by Take(). Fifty steps make one second, and the expected values
 * follow from that. A contact line names its receiver first, and the older object's line comes
 * before the younger's, so the order of creation matters.
 */
#include "PhysicsFixture.h"
#include "log/Log.h"
#include "physics/PhysicsComponents.h"
#include "scenefile/SceneFile.h"

namespace vb::testing {
namespace {

using BodyTest = PhysicsTest;

TEST_F(BodyTest, DynamicBodiesFallAndRestOnTheGround) {
    SceneObject& crate = Box("crate", {0, 5, 0});
    Body(crate, false);
    SceneObject& ball = Sphere("ball", {3, 8, 0}, 0.25f);
    Body(ball, false);
    // Half a second of free fall takes the crate down about 1.2 units, to 3.8, at a speed of about
    // 4.9, just past both limits.
    Step(25);
    EXPECT_LT(crate.Position().y, 4.0f);  // falling
    EXPECT_LT(crate.GetComponent<Rigidbody>()->m_velocity.y, -4.0f);
    Step(175);
    EXPECT_NEAR(crate.Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(ball.Position().y, 0.25f, 0.05f);
    EXPECT_NEAR(crate.Position().x, 0, 1e-3);
    EXPECT_LT(glm::length(crate.GetComponent<Rigidbody>()->m_velocity), 0.05f);
    EXPECT_LT(Angle(crate.Rotation(), kQuatIdentity), 1.0f);
    EXPECT_EQ(Take(), Lines{});  // the ground is not a collider and reports nothing
}

TEST_F(BodyTest, DynamicBodyLandsOnASolidColliderAndTouchesIt) {
    Box("table", {0, 1, 0}, {4, 2, 4});  // top at y = 2
    SceneObject& crate = Box("crate", {0, 4, 0});
    Body(crate, false);
    Step(100);
    EXPECT_NEAR(crate.Position().y, 2.5f, 0.05f);
    Lines lines = Take();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "table begin crate");
    EXPECT_EQ(lines[1], "crate begin table");
    EXPECT_EQ(lines.back(), "crate stay table");
    // One begin and no end mean that the crate kept touching the table after it landed.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "table begin crate"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "crate end table"), 0);
}

// A table, a gate and a walker with a body; after `stepsBefore` steps in which the walker crosses the
// gate, a crate is dropped on the table. Its path, one position a step.
struct CrateDrop : PhysicsTest {
    // gtest declares TestBody() pure virtual; the empty body lets a test create this fixture
    // itself and compare two of them.
    void TestBody() override {}
    using PhysicsTest::Take;
    std::vector<Vec3> Drop(int stepsBefore) {
        Box("table", {0, 1, 0}, {4, 2, 4});
        Box("gate", {10, 0, 0}, Vec3(2), true);
        SceneObject& walker = Box("walker", {14, 0, 0});
        Body(walker);
        // The walker goes down from x = 14 by 0.1 a step and overlaps the gate between 11.5 and
        // 8.5, so 80 steps take it in and out again, ending at 6.1. With 0 steps it stays at 14,
        // clear of the gate.
        for (int i = 0; i < stepsBefore; ++i) {
            walker.SetPosition({14 - 0.1f * static_cast<float>(i), 0, 0});
            Step();
        }
        // Off centre and spinning, so that a small difference in the simulation would show in the
        // path.
        SceneObject& crate = Box("crate", {0.3f, 4, 0.2f});
        Body(crate, false).m_angularVelocity = {1, 0, 2};
        std::vector<Vec3> path;
        for (int i = 0; i < 60; ++i) {
            Step();
            path.push_back(crate.Position());
        }
        return path;
    }
};

// A world with no dynamic body only looks for contacts; a body dropped into it later falls and lands
// exactly as in a world that has simulated all along.
TEST(BodyDrop, ABodyDroppedIntoAWorldOfScenerySimulatesAsInAFreshOne) {
    // Keeps the lines that mention the crate, in their order. The walker and gate lines differ
    // between the two runs and would spoil a direct comparison.
    const auto crateNotices = [](const Lines& lines) {
        Lines out;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                     [](const std::string& l) { return l.find("crate") != std::string::npos; });
        return out;
    };
    CrateDrop fresh;
    const std::vector<Vec3> first = fresh.Drop(0);
    const Lines freshCrate = crateNotices(fresh.Take());
    EXPECT_NEAR(first.back().y, 2.5f, 0.05f);
    ASSERT_GE(freshCrate.size(), 2u);
    EXPECT_EQ(freshCrate[0], "table begin crate");

    CrateDrop later;
    const std::vector<Vec3> dropped = later.Drop(80);
    const Lines laterNotices = later.Take();
    for (const char* notice : {"walker begin gate", "walker end gate"})
        EXPECT_EQ(std::count(laterNotices.begin(), laterNotices.end(), notice), 1) << notice;
    EXPECT_EQ(crateNotices(laterNotices), freshCrate);
    ASSERT_EQ(dropped.size(), first.size());
    // Compared without a tolerance: the 80 earlier steps may not change a single position. The
    // size check above keeps the index in range.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(dropped[i], first[i]) << "step " << i;
}

TEST_F(BodyTest, ForceVelocityAndTeleportsMoveDynamicBodies) {
    SceneObject& pushed = Box("pushed", {0, 5, 0});
    Rigidbody& p = Body(pushed, false);
    p.m_useGravity = false;
    // The acceleration is 2 / 1 = 2, so after one second the speed is 2 and the distance 0.5 * 2 *
    // 1 = 1. The wider tolerance on x leaves room for the error of stepwise integration.
    p.m_constantForce = {2, 0, 0};  // 2 N on 1 kg
    p.m_mass = 1;
    SceneObject& thrown = Box("thrown", {0, 5, 10});
    Rigidbody& t = Body(thrown, false);
    t.m_useGravity = false;
    t.m_velocity = {0, 0, 3};
    Step(50);  // one second
    EXPECT_NEAR(pushed.Position().x, 1.0f, 0.05f);
    EXPECT_NEAR(p.m_velocity.x, 2.0f, 0.01f);
    EXPECT_NEAR(thrown.Position().z, 13.0f, 0.01f);
    EXPECT_NEAR(pushed.Position().y, 5.0f, 1e-3);
    thrown.SetPosition({-20, 5, 0});  // a script teleports the body; it goes on from there
    // The old speed of 3 would carry the body 0.06 units in the next step, far beyond the 1e-3
    // allowed.
    t.m_velocity = {0, 0, 0};
    Step();
    EXPECT_NEAR(thrown.Position().x, -20, 1e-3);
    EXPECT_NEAR(thrown.Position().z, 0, 1e-3);
    t.m_useGravity = true;
    Step(10);
    EXPECT_LT(thrown.Position().y, 4.9f);
}

TEST_F(BodyTest, KinematicMovePositionLandsBeforeContactsAreFound) {
    Box("gate", {10, 0, 0}, Vec3(2), true);
    SceneObject& cart = Box("cart", {0, 0, 0});
    Rigidbody& body = Body(cart, true);
    // Only sets the target. The step moves the cart there and then looks for contacts, so both
    // begin lines come from a single step.
    body.MovePosition({10, 0, 0});
    EXPECT_EQ(cart.Position().x, 0);  // nothing moves until the step
    Step();
    EXPECT_NEAR(cart.Position().x, 10, 1e-5);
    EXPECT_EQ(Take(), (Lines{"gate begin cart", "cart begin gate"}));
    Step(20);
    EXPECT_NEAR(cart.Position().y, 0, 1e-5);  // kinematic bodies do not fall
}

TEST_F(BodyTest, BodyWithoutAPositiveMassStaysAndSaysWhy) {
    LogCapture capture;
    SceneObject& ghost = Box("ghost", {0, 5, 0});
    Body(ghost, false).m_mass = 0;
    Step(20);
    EXPECT_EQ(ghost.Position().y, 5);
    EXPECT_TRUE(capture.Contains("body on 'ghost': mass 0 is not positive"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    // A positive mass takes effect at the next steps, without adding the body again.
    ghost.GetComponent<Rigidbody>()->m_mass = 2;
    Step(20);
    EXPECT_LT(ghost.Position().y, 5);
}

TEST_F(BodyTest, BoundsAndClosestPointFollowTheObject) {
    SceneObject& parent = world.CreateObject("parent");
    parent.SetPosition({10, 0, 0});
    parent.SetLocalScale(Vec3(2));
    SceneObject& turned = Box("turned", {0, 0, 0}, {2, 2, 2});
    turned.SetParent(&parent, false);
    turned.SetLocalRotation(EulerDegrees({0, 45, 0}));
    turned.GetComponent<BoxCollider>()->m_center = {0, 1, 0};
    const Bounds b = turned.GetComponent<Collider>()->WorldBounds();
    EXPECT_NEAR(b.center.x, 10, 1e-4);
    EXPECT_NEAR(b.center.y, 2, 1e-4);  // the centre offset is scaled with the object
    // The parent's scale of 2 makes the half extent 2, and the 45 degree turn puts an edge on the
    // x axis, 2 * sqrt(2) = 2.83 from the centre. No step runs here, so the bounds have to come
    // from the current pose.
    EXPECT_NEAR(b.extents.x, 2 * std::sqrt(2.0f), 1e-4);
    EXPECT_NEAR(b.extents.y, 2, 1e-4);
    const Vec3 closest = turned.GetComponent<Collider>()->ClosestPoint({0, 0, 0});
    EXPECT_NEAR(closest.x, 10 - 2 * std::sqrt(2.0f), 1e-4);
    EXPECT_NEAR(closest.y, 0, 1e-4);

    SceneObject& ball = Sphere("ball", {0, 3, 0}, 0.5f);
    ball.SetLocalScale({1, 4, 2});  // a sphere grows with its largest scale axis
    auto* sphere = ball.GetComponent<SphereCollider>();
    EXPECT_NEAR(sphere->WorldRadius(), 2, 1e-5);
    EXPECT_NEAR(sphere->WorldBounds().extents.x, 2, 1e-5);
    EXPECT_EQ(sphere->ClosestPoint({0, 3, 1}), Vec3(0, 3, 1));  // inside
}

TEST_F(BodyTest, SceneFilesCarryColliderAndBodyFields) {
    RegisterPhysicsComponents();
    const char* scene = R"({ "objects": [
      { "name": "house", "components": [ { "type": "BoxCollider", "m_center": [0, 1, 0], "m_size": [4, 2, 4] } ] },
      { "name": "crossroad", "position": [20, 0, 0],
        "components": [ { "type": "SphereCollider", "m_radius": 4, "m_isTrigger": true } ] },
      { "name": "coin", "position": [5, 9, 0], "components": [
          { "type": "SphereCollider", "m_radius": 0.2 },
          { "type": "Rigidbody", "m_mass": 0.5, "m_isKinematic": false, "m_useGravity": false,
            "m_velocity": [1, 0, 0], "m_angularVelocity": [0, 2, 0], "m_constantForce": [0, 1, 0] } ] }
    ] })";
    LoadResult r = LoadSceneText(world, scene, "physics.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    // Looks straight down onto the house, whose box is centred at y = 1 and 2 high, so the hit is
    // at y = 2. No step has run yet.
    auto roof = Physics().Raycast({{0, 10, 0}, {0, -1, 0}}, 20, {.tag = ""});
    ASSERT_TRUE(roof);
    EXPECT_EQ(roof->object->Name(), "house");
    EXPECT_NEAR(roof->point.y, 2, 1e-3);
    auto* crossroad = world.Find("crossroad")->GetComponent<SphereCollider>();
    EXPECT_TRUE(crossroad->m_isTrigger);
    EXPECT_FLOAT_EQ(crossroad->m_radius, 4);
    auto* coin = world.Find("coin")->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(coin->m_mass, 0.5f);
    EXPECT_FALSE(coin->m_useGravity);
    EXPECT_EQ(coin->m_constantForce, Vec3(0, 1, 0));
    EXPECT_EQ(coin->m_angularVelocity, Vec3(0, 2, 0));
    // In one second the coin goes 1 unit along x at speed 1. The force of 1 on 0.5 kg gives an
    // acceleration of 2, which lifts it from 9 to about 10.
    Step(50);
    EXPECT_NEAR(world.Find("coin")->Position().x, 6, 0.01f);
    EXPECT_GT(world.Find("coin")->Position().y, 9.5f);  // pushed up, no gravity
}

}  // namespace
}  // namespace vb::testing
