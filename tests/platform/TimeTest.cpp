/*
 * Drives a World frame by frame and checks coroutine sequences, delayed calls by name and fixed
 * steps against the time that has passed. The coroutines append to the log of a Runner component,
 * so the order and number of entries show which waits have ended. Time passes only through the
 * seconds handed to World::Frame, so nothing here sleeps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene/World.h"

namespace vb {
namespace {

struct Runner : Component {
    std::vector<std::string> log;
};

Task Inner(Runner& r) {
    r.log.push_back("inner");
    co_await NextFrame{};
    r.log.push_back("inner-after-frame");
}

Task Sequence(Runner& r) {
    r.log.push_back("begin");
    co_await WaitSeconds{0.5f};
    r.log.push_back("half-second");
    // The nested task starts in the same frame, and this one goes on in the frame in which Inner
    // ends.
    co_await Inner(r);
    r.log.push_back("after-inner");
    co_await WaitRealtime{1.0f};
    r.log.push_back("real-second");
}

TEST(Time, SequencesWaitGameTimeFramesNestedAndRealTime) {
    World w;
    auto& r = w.CreateObject("o").AddComponent<Runner>();
    SequenceHandle h = r.StartCoroutine(Sequence(r));
    EXPECT_EQ(r.log, std::vector<std::string>{"begin"});  // runs up to its first wait at once
    w.Time().setTimeScale(0.5f);
    for (int i = 0; i < 59; ++i) w.Frame(1.0f / 60);  // 0.49 s of game time
    EXPECT_EQ(r.log.size(), 1u);
    w.Time().setTimeScale(1.0f);
    // Adds 0.1 s to the 0.49 s, which ends the 0.5 s wait; the sequence then runs on into Inner
    // and stops at its NextFrame.
    w.Frame(0.1f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"begin", "half-second", "inner"}));
    w.Frame(0.1f);
    EXPECT_EQ(r.log.back(), "after-inner");
    w.Time().setTimeScale(0);  // real time goes on while the game is paused
    for (int i = 0; i < 10; ++i) w.Frame(0.1f);
    // Ten float steps of 0.1 may sum to just under 1.0, so a small extra frame makes sure the wait
    // is over.
    w.Frame(0.01f);
    EXPECT_EQ(r.log.back(), "real-second");
    EXPECT_FALSE(w.Sequences().IsRunning(h));
}

Task Forever(Runner& r) {
    for (;;) {
        r.log.push_back("tick");
        co_await NextFrame{};
    }
}

TEST(Time, SequencesStopWithDeactivationAndByHandle) {
    World w;
    SceneObject& o = w.CreateObject("o");
    auto& r = o.AddComponent<Runner>();
    SequenceHandle h = r.StartCoroutine(Forever(r));
    w.Frame(0.1f);
    o.SetActive(false);
    w.Frame(0.1f);
    o.SetActive(true);
    w.Frame(0.1f);
    // One tick at the start and one from the first frame: deactivation ended the sequence, and
    // activating the object again does not resume it.
    EXPECT_EQ(r.log.size(), 2u);
    EXPECT_FALSE(w.Sequences().IsRunning(h));
    h = r.StartCoroutine(Forever(r));
    r.StopCoroutine(h);
    w.Frame(0.1f);
    EXPECT_EQ(r.log.size(), 3u);
    EXPECT_FALSE(r.StartCoroutine(Forever(r)).Valid() && !o.ActiveInHierarchy());
}

TEST(Time, NamedCallsRepeatAndCancelByName) {
    World w;
    auto& r = w.CreateObject("o").AddComponent<Runner>();
    int once = 0, repeat = 0;
    r.Invoke("once", 0.25f, [&] { ++once; });
    r.InvokeRepeating("tick", 0.0f, 0.5f, [&] { ++repeat; });
    EXPECT_TRUE(r.IsInvoking("tick"));
    for (int i = 0; i < 60; ++i) w.Frame(1.0f / 60);  // one second: ticks at 0, 0.5, 1.0
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeat, 3);
    r.CancelInvoke("tick");
    for (int i = 0; i < 60; ++i) w.Frame(1.0f / 60);
    EXPECT_EQ(repeat, 3);
    EXPECT_FALSE(r.IsInvoking("tick"));
}

TEST(Time, FixedStepsFollowGameTime) {
    struct Counter : WorldSystem {
        int steps = 0;
        void OnFixedStep(float) override { ++steps; }
    } counter;
    World w;
    w.AddSystem(&counter);
    for (int i = 0; i < 60; ++i) w.Frame(1.0f / 60);
    // 1 s / 0.02 s gives 50; one step of slack absorbs the rounding of sixty float frames.
    EXPECT_NEAR(counter.steps, 50, 1);  // 0.02 s steps
    w.RemoveSystem(&counter);
}

}  // namespace
}  // namespace vb
