/*
 * Tests two ways of putting work off: timed callbacks and a queue of commands. Both are driven by
 * World::Frame with a fixed frame time, so waits turn into exact numbers of frames and nothing
 * depends on the real clock. The timer tests load their TimerCall from scene text and reach it
 * through static functions, while the command tests build their objects directly.
 */
#include <gtest/gtest.h>

#include "game/CommandController.h"
#include "game/GameComponents.h"
#include "game/TimerCall.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "scene/World.h"
#include "scenefile/SceneFile.h"

namespace vb {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class TimerCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        ASSERT_TRUE(LoadSceneText(
                        world, R"({"objects": [{"name": "timers", "components": [{"type": "TimerCall"}]}]})",
                        "timers.json")
                        .ok);
    }
    // Rounds to the nearest whole frame, as a quotient just under a whole number would otherwise
    // lose one: 1.9 seconds are 114 frames and 0.2 are 12.
    void RunSeconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) world.Frame(kFrame);
    }
    World world;
};

TEST_F(TimerCallTest, RunsOnceAfterRealTimeEvenWhenGameTimeStands) {
    // Game time stands still from here on, so only a wait counted in unscaled time can end.
    world.Time().setTimeScale(0);
    int calls = 0;
    TimerCall::RunLater([&] { ++calls; }, 2);
    RunSeconds(1.9f);
    EXPECT_EQ(calls, 0);
    // 114 + 12 frames make 2.1 seconds, just past the wait of 2.
    RunSeconds(0.2f);
    EXPECT_EQ(calls, 1);
    RunSeconds(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerCallTest, ZeroWaitRunsAtTheNextFrameAndNegativeNever) {
    int zero = 0, negative = 0;
    TimerCall::RunLater([&] { ++zero; }, 0);
    TimerCall::RunLater([&] { ++negative; }, -1);
    // An empty function is accepted too; the 2 seconds run below go past its wait.
    TimerCall::RunLater(nullptr, 1);
    EXPECT_EQ(zero, 0) << "never inside RunLater";
    world.Frame(kFrame);
    EXPECT_EQ(zero, 1);
    RunSeconds(2);
    EXPECT_EQ(negative, 0);
}

TEST_F(TimerCallTest, PendingCallsDieWithTheirObject) {
    int calls = 0;
    TimerCall::RunLater([&] { ++calls; }, 1);
    // The 2 seconds while the object is inactive outlast the wait of 1, yet the call must not run.
    world.Find("timers")->SetActive(false);
    RunSeconds(2);
    EXPECT_EQ(calls, 0);
    // No frame passes between waking the object and destroying it, so this does not show what a
    // pending call would do after waking.
    world.Find("timers")->SetActive(true);
    world.Destroy(world.Find("timers"));
    world.Frame(kFrame);
    TimerCall::RunLater([&] { ++calls; }, 0);  // no TimerCall left: ignored
    RunSeconds(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(TimerCall::Instance(), nullptr);
}

// A command that finishes after a given number of executions and notes every step.
struct CountingCommand : Command {
    // Keeps a reference to log, so log must outlive every execution. steps must be at least 1: 0
    // would count down to -1 and miss the finish.
    CountingCommand(std::vector<std::string>& log, std::string name, int steps)
        : m_log(log), m_name(std::move(name)), m_steps(steps) {}
    void Execute() override {
        m_log.push_back(m_name);
        if (--m_steps == 0) m_isFinished = true;
    }
    std::vector<std::string>& m_log;
    std::string m_name;
    int m_steps;
};

TEST(CommandControllerTest, CommandsRunInTurnOneFrameApart) {
    World world;
    auto& controller = world.CreateObject("queue").AddComponent<CommandController>();
    std::vector<std::string> log;
    controller.AddCommand(std::make_unique<CountingCommand>(log, "a", 2));
    controller.AddCommand(std::make_unique<CountingCommand>(log, "b", 1));
    std::vector<std::string> frames;
    for (int i = 0; i < 6; ++i) {
        world.Frame(kFrame);
        // A dash stands for a frame in which no command ran; clearing the log keeps the frames
        // apart.
        frames.push_back(log.empty() ? "-" : log.back());
        log.clear();
    }
    // Frame 1 takes a; a runs twice; frame 4 takes b one frame after a finished; b runs once.
    EXPECT_EQ(frames, (std::vector<std::string>{"-", "a", "a", "-", "b", "-"}));
}

TEST(CommandControllerTest, DistanceCheckCallsBackOnceWithinOneUnit) {
    World world;
    SceneObject& worker = world.CreateObject("worker");
    SceneObject& target = world.CreateObject("target");
    struct Case {
        float distance;
        bool finishes;
    };
    // The limit itself is outside: 1.0 does not finish, 0.999 does.
    for (const Case c : {Case{0.5f, true}, Case{1.0f, false}, Case{0.999f, true}, Case{3, false}}) {
        worker.SetPosition({0, 0, 0});
        target.SetPosition({0, 0, c.distance});
        int calls = 0;
        CheckDistanceToTarget check(&worker, &target, [&] { ++calls; });
        check.Execute();
        // The second execution shows that a finished check does not call back again.
        check.Execute();
        EXPECT_EQ(check.m_isFinished, c.finishes) << c.distance;
        EXPECT_EQ(calls, c.finishes ? 1 : 0) << c.distance;
    }
    // A target that is gone cannot be reached: the check ends without calling back.
    SceneObject& gone = world.CreateObject("gone");
    int calls = 0;
    CheckDistanceToTarget check(&worker, &gone, [&] { ++calls; });
    world.Destroy(&gone);
    // Carries out the destruction now, without a frame, so the check made earlier is left with a
    // target that no longer exists.
    world.FlushDestroyed();
    LogCapture capture;
    check.Execute();
    EXPECT_TRUE(check.m_isFinished);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(capture.Contains("target is gone"));
}
}  // namespace
}  // namespace vb
