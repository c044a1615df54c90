#include <cmath>
#include <limits>

#include "PhysicsFixture.h"
#include "log/Log.h"

namespace vb::testing {
namespace {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, BeginStayEndOncePerStepOlderColliderFirst) {
    Box("gate", {0, 0, 0}, Vec3(2), true);
    SceneObject& walker = Box("walker", {5, 0, 0});
    Step();
    EXPECT_EQ(Take(), Lines{});
    walker.SetPosition({1.2f, 0, 0});  // a script moves a collider with no body; the next step sees it
    Step();
    EXPECT_EQ(Take(), (Lines{"gate begin walker", "walker begin gate"}));
    Step(2);
    EXPECT_EQ(Take(),
              (Lines{"gate stay walker", "walker stay gate", "gate stay walker", "walker stay gate"}));
    walker.SetPosition({5, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"gate end walker", "walker end gate"}));
    Step();
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(Physics().ContactCount(), 0u);
}

// Colliders that have not moved are not tested against each other again; their contacts stay as they
// were, and any change that moves one (its own pose, a parent's, its centre, a move seen by an early sync)
// is noticed at the next step.
TEST_F(ContactTest, CollidersAtRestKeepTheirContactsUntilOneMoves) {
    SceneObject& car = Box("car", {0, 0, 0}, Vec3(2));
    Body(car);
    SceneObject& lot = world.CreateObject("lot");
    SceneObject& kerb = Box("kerb", {1.4f, 0, 0});
    kerb.SetParent(&lot, false);
    kerb.SetLocalPosition({1.4f, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"car begin kerb", "kerb begin car"}));
    Step(30);
    EXPECT_EQ(Take().size(), 60u) << "a stay for each side on every step at rest";

    lot.SetPosition({5, 0, 0});  // the parent moves; the kerb goes with it
    Step();
    EXPECT_EQ(Take(), (Lines{"car end kerb", "kerb end car"}));
    lot.SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"car begin kerb", "kerb begin car"}));

    kerb.GetComponent<BoxCollider>()->m_center = {4, 0, 0};  // the object stays, its box moves
    Step();
    EXPECT_EQ(Take(), (Lines{"car end kerb", "kerb end car"}));
    kerb.GetComponent<BoxCollider>()->m_center = {0, 0, 0};
    Step();
    EXPECT_EQ(Take(), (Lines{"car begin kerb", "kerb begin car"}));

    // A move seen early by a sync within the frame still counts at the next step.
    car.SetPosition({-6, 0, 0});
    Physics().SyncTransforms();
    Step();
    EXPECT_EQ(Take(), (Lines{"car end kerb", "kerb end car"}));
    car.SetPosition({0, 0, 0});
    car.SetPosition({0, 0, 0});  // setting the same place again is no move
    Physics().SyncTransforms();
    Step();
    EXPECT_EQ(Take(), (Lines{"car begin kerb", "kerb begin car"}));
}

// A collider that stands still but changes what it is (its size, its trigger flag, a body of its own) is
// placed again at the next step, just as one that moves.
TEST_F(ContactTest, CollidersAtRestThatChangeTheirShapeOrRoleAreSeenAtOnce) {
    struct Case {
        const char* name;
        bool sphere;  // the changing collider is a sphere of radius 0.5, else a unit box
        float x;      // where it stands, from a solid unit box at the origin
        bool zoneIsTrigger;
        void (*change)(SceneObject&);
    };
    const Case cases[] = {
        {"a box grows into a trigger", false, 3, true,
         [](SceneObject& o) {
             o.GetComponent<BoxCollider>()->m_size = {5, 1, 1};
         }},
        {"a sphere grows into a trigger", true, 3, true,
         [](SceneObject& o) { o.GetComponent<SphereCollider>()->m_radius = 2.5f; }},
        {"a solid in a solid becomes a trigger", false, 0.5f, false,
         [](SceneObject& o) { o.GetComponent<Collider>()->m_isTrigger = true; }},
        {"a solid in a solid gets a body", false, 0.5f, false,
         [](SceneObject& o) { o.AddComponent<Rigidbody>().m_isKinematic = true; }},
    };
    float z = 0;
    for (const Case& c : cases) {
        SceneObject& zone = Box("zone", {0, 0, z}, Vec3(1), c.zoneIsTrigger);
        SceneObject& other = c.sphere ? Sphere("other", {c.x, 0, z}) : Box("other", {c.x, 0, z});
        z += 20;
        Step(3);
        EXPECT_EQ(Take(), Lines{}) << c.name;
        c.change(other);
        Step();
        EXPECT_EQ(Take(), (Lines{"zone begin other", "other begin zone"})) << c.name;
        zone.SetActive(false);
        other.SetActive(false);
        Take();
    }

    // A kinematic body at rest in the air that is made dynamic falls.
    SceneObject& crate = Box("crate", {0, 5, -20});
    Rigidbody& body = Body(crate);
    Step(3);
    EXPECT_FLOAT_EQ(crate.Position().y, 5);
    body.m_isKinematic = false;
    Step(10);
    EXPECT_LT(crate.Position().y, 5);
}

TEST_F(ContactTest, EndsGoFirstThenBeginsThenStaysEachInCreationOrder) {
    Box("zone", {0, 0, 0}, Vec3(4), true);
    SceneObject& a = Box("a", {0, 0, 0});
    SceneObject& b = Box("b", {9, 0, 0});
    SceneObject& c = Box("c", {1, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"zone begin a", "a begin zone", "zone begin c", "c begin zone"}));
    a.SetPosition({9, 0, 9});
    b.SetPosition({-1, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"zone end a", "a end zone", "zone begin b", "b begin zone", "zone stay c",
                             "c stay zone"}));
    (void)c;
}

// Which pairs of colliders report contacts: at least one trigger, or at least one body.
struct PairCase {
    const char* name;
    bool triggerA, bodyA, triggerB, bodyB;
    bool reports;
};

TEST_F(ContactTest, PairsReportWhenOneIsATriggerOrHasABody) {
    const PairCase cases[] = {
        {"two plain solids are scenery", false, false, false, false, false},
        {"trigger and plain solid", true, false, false, false, true},
        {"solid with a body and plain solid", false, true, false, false, true},
        {"two solids with bodies", false, true, false, true, true},
        {"two triggers", true, false, true, false, true},
        {"trigger with a body and plain solid", true, true, false, false, true},
    };
    float x = 0;
    for (const PairCase& c : cases) {
        SceneObject& a = Box("a", {x, 0, 0}, Vec3(1), c.triggerA);
        SceneObject& b = Box("b", {x + 0.5f, 0, 0}, Vec3(1), c.triggerB);
        if (c.bodyA) Body(a);
        if (c.bodyB) Body(b);
        x += 10;
        Step();
        EXPECT_EQ(Take().size(), c.reports ? 2u : 0u) << c.name;
        a.SetActive(false);
        b.SetActive(false);
        Take();
    }
}

TEST_F(ContactTest, ObjectsOwnCollidersNeverTouchEachOther) {
    SceneObject& o = Box("o", {0, 0, 0}, Vec3(2), true);
    o.AddComponent<SphereCollider>().m_isTrigger = true;
    Body(o);
    Step(2);
    EXPECT_EQ(Take(), Lines{});
}

// Shapes whose bounding boxes overlap must still really touch.
struct ShapeCase {
    const char* name;
    bool sphereA;
    Vec3 sizeA;  // box size, or radius in x
    bool sphereB;
    Vec3 sizeB;
    Vec3 posB;
    float turnB;  // degrees about y
    bool touches;
};

TEST_F(ContactTest, TriggersTouchOnlyWhereTheirShapesDo) {
    const ShapeCase cases[] = {
        {"spheres apart on the diagonal", true, Vec3(1), true, Vec3(1), {1.5f, 1.5f, 0}, 0, false},
        {"spheres overlapping on the diagonal", true, Vec3(1), true, Vec3(1), {1.3f, 1.3f, 0}, 0, true},
        {"sphere off a turned box's edge", false, Vec3(2), true, Vec3(0.5f), {1.2f, 0, 1.2f}, 0, false},
        {"sphere on a turned box's face", false, Vec3(2), true, Vec3(0.5f), {0.9f, 0, 0.9f}, 0, true},
        {"sphere a hair off a turned box's face",
         false,
         Vec3(2),
         true,
         Vec3(0.5f),
         {1.0677f, 0, 1.0677f},
         0,
         false},
        {"turned box beside a box's corner", false, Vec3(2), false, Vec3(2), {2, 0, 2}, 45, false},
        {"turned box over a box's corner", false, Vec3(2), false, Vec3(2), {1.5f, 0, 1.5f}, 45, true},
    };
    for (const ShapeCase& c : cases) {
        Take();   // the previous case's game ended its contacts as it went
        World w;  // a fresh game per case keeps the cases apart
        auto make = [&](const char* name, bool sphere, const Vec3& size) -> SceneObject& {
            SceneObject& o = w.CreateObject(name);
            if (sphere) {
                auto& s = o.AddComponent<SphereCollider>();
                s.m_radius = size.x;
                s.m_isTrigger = true;
            } else {
                auto& b = o.AddComponent<BoxCollider>();
                b.m_size = size;
                b.m_isTrigger = true;
            }
            o.AddComponent<ContactLog>().lines = &log;
            return o;
        };
        // The first shape is the one turned by 45 degrees when it is a box against a sphere.
        SceneObject& a = make("a", c.sphereA, c.sizeA);
        if (!c.sphereA && c.sphereB) a.SetRotation(EulerDegrees({0, 45, 0}));
        SceneObject& b = make("b", c.sphereB, c.sizeB);
        b.SetPosition(c.posB);
        b.SetRotation(EulerDegrees({0, c.turnB, 0}));
        ASSERT_TRUE(
            a.GetComponent<Collider>()->WorldBounds().Intersects(b.GetComponent<Collider>()->WorldBounds()))
            << c.name;
        w.Frame(kStep);
        EXPECT_EQ(Take().size(), c.touches ? 2u : 0u) << c.name;
    }
}

TEST_F(ContactTest, DestroyedObjectEndsItsContactsOnce) {
    Box("gate", {0, 0, 0}, Vec3(2), true);
    SceneObject& walker = Box("walker", {0, 0, 0});
    Step();
    Take();
    world.Destroy(&walker);
    Step();  // the step still sees it; destruction at the end of the frame ends the contact
    EXPECT_EQ(Take(), (Lines{"gate stay walker", "walker stay gate", "gate end walker", "walker end gate"}));
    Step(2);
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(Physics().ColliderCount(), 1u);
}

TEST_F(ContactTest, DeactivatedObjectEndsAtOnceAndBeginsAgainWhenBack) {
    SceneObject& gate = Box("gate", {0, 0, 0}, Vec3(2), true);
    SceneObject& walker = Box("walker", {0, 0, 0});
    Step();
    Take();
    walker.SetActive(false);
    EXPECT_EQ(Take(), (Lines{"gate end walker", "walker end gate"}));
    Step(2);
    EXPECT_EQ(Take(), Lines{});
    walker.SetActive(true);
    Step();
    EXPECT_EQ(Take(), (Lines{"gate begin walker", "walker begin gate"}));
    // A parent switched off takes its children's colliders along.
    SceneObject& parent = world.CreateObject("parent");
    gate.SetParent(&parent);
    parent.SetActive(false);
    EXPECT_EQ(Take(), (Lines{"gate end walker", "walker end gate"}));
}

TEST_F(ContactTest, DisabledOrRemovedColliderEndsItsContacts) {
    Box("gate", {0, 0, 0}, Vec3(2), true);
    SceneObject& walker = Box("walker", {0, 0, 0});
    Step();
    Take();
    auto* collider = walker.GetComponent<BoxCollider>();
    collider->SetEnabled(false);
    EXPECT_EQ(Take(), (Lines{"gate end walker", "walker end gate"}));
    collider->SetEnabled(true);
    Step();
    EXPECT_EQ(Take(), (Lines{"gate begin walker", "walker begin gate"}));
    world.Destroy(collider);
    Step();
    EXPECT_EQ(Take(), (Lines{"gate stay walker", "walker stay gate", "gate end walker", "walker end gate"}));
    Step();
    EXPECT_EQ(Take(), Lines{});
}

// Switches the other object off as soon as it touches.
struct Bouncer : Component {
    void OnContactBegin(const Contact& c) override { c.otherObject->SetActive(false); }
};

TEST_F(ContactTest, HandlerSwitchingTheOtherSideOffLeavesNoHalfContact) {
    SceneObject& gate = Box("gate", {0, 0, 0}, Vec3(2), true);
    gate.AddComponent<Bouncer>();
    SceneObject& walker = Box("walker", {0, 0, 0});
    Box("bystander", {0.5f, 0, 0});
    Step();
    // The walker never heard a begin, so it hears no end; the bystander (younger) is bounced the same way.
    EXPECT_EQ(Take(),
              (Lines{"gate begin walker", "gate end walker", "gate begin bystander", "gate end bystander"}));
    Step();
    EXPECT_EQ(Take(), Lines{});
    EXPECT_FALSE(walker.ActiveSelf());
    EXPECT_EQ(Physics().ContactCount(), 0u);
}

TEST_F(ContactTest, BadSizesAndPositionsTakeNoPartAndSayWhy) {
    LogCapture capture;
    Box("gate", {0, 0, 0}, Vec3(4), true);
    Box("flat", {0, 0, 0}, {0, 1, 1});
    Box("inside out", {0, 0, 0}, {-1, 1, 1});
    Sphere("no ball", {0, 0, 0}, std::numeric_limits<float>::quiet_NaN());
    SceneObject& lost = Box("lost", {0, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"gate begin lost", "lost begin gate"}));
    lost.SetPosition(Vec3(std::nanf("")));
    Step(3);
    EXPECT_EQ(Take(), (Lines{"gate end lost", "lost end gate"}));
    EXPECT_TRUE(capture.Contains("'flat': box size (0, 1, 1)"));
    EXPECT_TRUE(capture.Contains("'inside out': box size (-1, 1, 1)"));
    EXPECT_TRUE(capture.Contains("'no ball': sphere radius nan"));
    EXPECT_TRUE(capture.Contains("'lost': its object's position, rotation or scale is not a number"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 4);  // each problem once, however many steps it lasts
    EXPECT_FALSE(Physics().Raycast({{-5, 0, 0}, {1, 0, 0}}));  // the gate is a trigger, the rest are broken
    lost.SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"gate begin lost", "lost begin gate"}));
}

}  // namespace
}  // namespace vb::testing
