/*
 * Drives a World directly, without scene files, and checks when component hooks run, when
 * destruction takes effect, and how references, paths, transforms and services behave. Journal
 * turns the hooks into lines such as "a:start", so a whole lifecycle can be compared as one list.
 * Activation and Destroy are requests made between frames; Frame then runs Start and Update and
 * finally removes what was destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scene/World.h"

namespace vb {
namespace {

// Records every hook it receives into a shared journal.
struct Journal : Component {
    static constexpr const char* kTypeName = "Journal";
    std::vector<std::string>* log = nullptr;
    std::string id;
    void Note(const char* what) {
        // Hooks that run before log is set leave no trace, so the tests attach it while the object
        // is inactive.
        if (log) log->push_back(id + ":" + what);
    }
    void OnCreated() override { Note("created"); }
    void OnEnabled() override { Note("enabled"); }
    void Start() override { Note("start"); }
    void Update() override { Note("update"); }
    void OnDisabled() override { Note("disabled"); }
    void OnDestroyed() override { Note("destroyed"); }
};

// Has no hooks of its own, for tests where only a component's presence matters.
struct Quiet : Component {};

TEST(Scene, LifecycleRunsInOrderAndStopsWithDeactivation) {
    std::vector<std::string> log;  // outlives the world, whose teardown still reports
    World w;
    SceneObject& o = w.CreateObject("o");
    // Holds back the created and enabled hooks until log and id are filled in.
    o.SetActive(false);
    auto& j = o.AddComponent<Journal>();
    j.log = &log;
    j.id = "a";
    o.SetActive(true);
    w.Frame(0.016f);
    w.Frame(0.016f);
    o.SetActive(false);
    w.Frame(0.016f);
    o.SetActive(true);
    w.Frame(0.016f);
    w.Destroy(&o);
    EXPECT_TRUE(o.ActiveInHierarchy());  // destruction waits for the end of the frame
    EXPECT_TRUE(o.IsDestroyed());
    w.Frame(0.016f);
    EXPECT_EQ(w.Find("o"), nullptr);
    // Start is not repeated by the second activation. The last update belongs to the frame after
    // Destroy: the object still takes part in it, and is disabled and destroyed at its end.
    EXPECT_EQ(log, (std::vector<std::string>{"a:created", "a:enabled", "a:start", "a:update", "a:update", "a:disabled", "a:enabled",
                                             "a:update", "a:update", "a:disabled", "a:destroyed"}));
}

TEST(Scene, InactiveParentHoldsBackChildren) {
    std::vector<std::string> log;  // outlives the world, whose teardown still reports
    World w;
    SceneObject& parent = w.CreateObject("p");
    parent.SetActive(false);
    SceneObject& child = w.CreateObject("c", &parent);
    auto& j = child.AddComponent<Journal>();
    j.log = &log;
    j.id = "c";
    w.Frame(0.016f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child.ActiveInHierarchy());
    // The child's own flag stays true; only the parent holds it back.
    EXPECT_TRUE(child.ActiveSelf());
    parent.SetActive(true);
    w.Frame(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"c:created", "c:enabled", "c:start", "c:update"}));
}

TEST(Scene, AComponentSwitchedOffBeforeItsStartStartsOnceWhenBack) {
    std::vector<std::string> log;
    World w;
    SceneObject& o = w.CreateObject("o");
    o.SetActive(false);
    auto& j = o.AddComponent<Journal>();
    j.log = &log;
    j.id = "a";
    o.SetActive(true);
    o.SetActive(false);  // leaves before any frame ran its Start
    w.Frame(0.016f);
    o.SetActive(true);
    w.Frame(0.016f);
    w.Frame(0.016f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:start"), 1);
    // Two frames ran after the return, one update each; the frame spent switched off adds none.
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:update"), 2);
}

TEST(Scene, RefsReadNullOnceTheTargetIsDestroyed) {
    World w;
    SceneObject& o = w.CreateObject("o");
    Ref<SceneObject> ref(&o);
    Ref<Quiet> comp(&o.AddComponent<Quiet>());
    EXPECT_TRUE(ref && comp);
    w.Destroy(&o);
    // Carries out the pending destruction without running a frame. The component goes with its
    // object, so both references read null.
    w.FlushDestroyed();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
}

TEST(Scene, HierarchyLookupsAndWorldTransforms) {
    World w;
    SceneObject& a = w.CreateObject("a");
    SceneObject& b = w.CreateObject("b", &a);
    SceneObject& c = w.CreateObject("c", &b);
    c.SetTag("Car");
    a.SetLocalPosition({10, 0, 0});
    a.SetLocalRotation(EulerDegrees({0, 90, 0}));
    b.SetLocalPosition({0, 0, 5});
    EXPECT_EQ(w.Find("a/b/c"), &c);
    EXPECT_EQ(c.Path(), "a/b/c");
    EXPECT_EQ(w.FindWithTag("Car"), &c);
    const Vec3 p = b.Position();
    // The parent's 90 degree turn about y carries b's local z of 5 onto world x: 10 + 5 = 15.
    EXPECT_NEAR(p.x, 15, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    c.SetPosition({1, 2, 3});
    EXPECT_NEAR(glm::distance(c.Position(), Vec3(1, 2, 3)), 0, 1e-4);
    // Detaching keeps the world position, so the local one must be recomputed; the path shrinks
    // from a/b/c to c.
    c.SetParent(nullptr);
    EXPECT_NEAR(glm::distance(c.Position(), Vec3(1, 2, 3)), 0, 1e-4);
    EXPECT_EQ(w.Find("c"), &c);
}

TEST(Scene, InterfaceLookupSkipsInactiveDescendants) {
    World w;
    SceneObject& a = w.CreateObject("a");
    SceneObject& b = w.CreateObject("b", &a);
    SceneObject& c = w.CreateObject("c", &a);
    a.AddComponent<Quiet>();
    b.AddComponent<Quiet>();
    c.AddComponent<Quiet>();
    b.SetActive(false);
    std::vector<Quiet*> found;
    a.GetComponentsInChildren(found);
    // The search includes the object it starts from: a and c make two, and the inactive b is left
    // out.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(&found[1]->Object(), &c);
}

TEST(Scene, NewWorldStartsServicesFresh) {
    struct Counter : WorldService {
        int n = 0;
    };
    {
        World w;
        w.Service<Counter>().n = 5;
        // The current world is w while it lives, so this reaches the same Counter. The inner scope
        // ends w before the next world begins, and a service shared between worlds would still
        // read 5 there.
        EXPECT_EQ(World::Current().Service<Counter>().n, 5);
    }
    World fresh;
    EXPECT_EQ(fresh.Service<Counter>().n, 0);
}

}  // namespace
}  // namespace vb
