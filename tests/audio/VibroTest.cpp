/*
 * Checks vibration requests by reading back the pulses that the desktop haptics record. Single
 * requests go through Vibro, which limits the rate of each kind separately; patterns go through a
 * VibroProc loaded from a scene and advance with the world's frames. Time moves only when a test
 * runs frames, so pulse counts and gaps follow exactly from the frame length and the pattern
 * period.
 */
#include <gtest/gtest.h>

#include "haptics/Haptics.h"
#include "log/Log.h"
#include "scene/World.h"
#include "scenefile/SceneFile.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"
#include "services/VibroProc.h"

namespace vb {
namespace {

constexpr float kFrame = 0.03f;  // seconds; a 100 ms pattern step then takes four frames

class VibroTest : public ::testing::Test {
protected:
    VibroTest() { RegisterSoundComponents(); }

    std::vector<HapticKind> Kinds() const {
        std::vector<HapticKind> out;
        for (const HapticPulse& p : Record()) out.push_back(p.kind);
        return out;
    }
    // Returns the live record, not a copy, so a reference held by a test also sees later pulses.
    const std::deque<HapticPulse>& Record() const {
        return world.FindService<Haptics>()->Desktop()->Record();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }
    // The pattern player from a scene, with the game clock past the first vibration interval.
    VibroProc& Player(const char* json = R"({ "objects": [ { "name": "vibro", "components": [
        { "type": "VibroProc", "m_mask": [100, 1, 0, 3], "m_repeat": 2 } ] } ] })") {
        LoadResult r = LoadSceneText(world, json, "vibro.json");
        EXPECT_TRUE(r.ok);
        // Four frames make 0.12 s, past the 0.05 s in which a first pulse would be refused. The
        // scene must contain a VibroProc, as the instance is dereferenced unchecked.
        Frames(4);
        return *VibroProc::Instance();
    }

    World world;
    // Must stay below world, because members are initialised in order of declaration and this one
    // is taken from it.
    Haptics& haptics = world.Service<Haptics>();
};

using K = HapticKind;

TEST_F(VibroTest, EachKindIsRateLimitedOnItsOwn) {
    struct Step {
        float at;  // game seconds
        void (*call)();
        bool vibrates;
    };
    // The steps must be in rising time, since the clock only runs forward. Light passes at 0.06,
    // fails at 0.08 after 0.02 s, and passes again at 0.12 after 0.06 s, whatever the other kinds
    // did between.
    const Step steps[] = {
        {0.01f, Vibro::Light, false},  // every kind's clock starts at 0: nothing in the first 0.05 s
        {0.06f, Vibro::Light, true},  {0.06f, Vibro::Medium, true},  {0.06f, Vibro::Heavy, true},
        {0.08f, Vibro::Light, false}, {0.10f, Vibro::Medium, false}, {0.12f, Vibro::Light, true},
        {0.12f, Vibro::Medium, true}, {0.12f, Vibro::Light, false},
    };
    size_t before = 0;
    for (const Step& s : steps) {
        while (world.Time().time() < s.at - 1e-4f) world.Frame(0.01f);
        s.call();
        EXPECT_EQ(Record().size() - before, s.vibrates ? 1u : 0u) << "at " << s.at;
        before = Record().size();
    }
    EXPECT_EQ(Kinds(), (std::vector{K::Light, K::Medium, K::Heavy, K::Light, K::Medium}));
    EXPECT_EQ(Record()[2].durationMs, Haptics::kHeavyMs);
    EXPECT_EQ(Record()[2].amplitude, Haptics::kHeavyAmplitude);
}

TEST_F(VibroTest, MutedRequestsVibrateNothingButStillCountForTheRateLimit) {
    Frames(4);
    Vibro::Mute(true);
    EXPECT_FALSE(haptics.IsEnabled());
    Vibro::Light();
    EXPECT_TRUE(Record().empty());
    Vibro::Mute(false);
    world.Frame(0.02f);
    Vibro::Light();  // 0.02 s after the muted one
    EXPECT_TRUE(Record().empty());
    // The clock is now 0.06 s past the muted request but only 0.04 s past the refused one. The
    // pulse therefore also shows that a refused request does not restart the interval.
    world.Frame(0.04f);
    Vibro::Light();
    EXPECT_EQ(Record().size(), 1u);
    EXPECT_FALSE(Vibro::IntCalc(-1));
    EXPECT_FALSE(Vibro::IntCalc(8));
}

TEST_F(VibroTest, APatternPlaysItsStepsAtItsPeriodForItsPasses) {
    VibroProc& proc = Player();
    // The first mask entry is the period in milliseconds and the rest are steps: 1 light, 0 pause,
    // 3 heavy. Two passes of three steps, four frames each, fit in the 40 frames run below.
    proc.StartVibro(proc.m_mask, proc.m_repeat, true);
    EXPECT_TRUE(proc.isVibrate());
    Frames(40);
    EXPECT_FALSE(proc.isVibrate());
    ASSERT_EQ(Kinds(), (std::vector{K::Light, K::Heavy, K::Light, K::Heavy}));
    // Light, pause, heavy, then light again: 2, 1 and 2 steps of four frames apart.
    const auto& r = Record();
    EXPECT_NEAR(r[1].time - r[0].time, 8 * kFrame, 1e-4);
    EXPECT_NEAR(r[2].time - r[1].time, 4 * kFrame, 1e-4);
    EXPECT_NEAR(r[3].time - r[2].time, 8 * kFrame, 1e-4);
}

TEST_F(VibroTest, AnEndlessPatternRunsUntilStopped) {
    VibroProc& proc = Player();
    proc.StartVibro({50, 2}, 0, true);
    Frames(100);
    EXPECT_TRUE(proc.isVibrate());
    // The first pulse comes with the start itself, and the 100 frames add one per two frames: 1 +
    // 50 = 51.
    EXPECT_EQ(Record().size(), 51u);  // one pulse every second frame (0.06 s > 0.05 s)
    proc.StopVibro();
    EXPECT_FALSE(proc.isVibrate());
    Frames(20);
    EXPECT_EQ(Record().size(), 51u);
}

TEST_F(VibroTest, ARunningPatternIsKeptUnlessTheNewOneIsMarkedNew) {
    VibroProc& proc = Player();
    proc.StartVibro({100, 1, 1}, 1, true);
    Frames(2);
    proc.StartVibro({100, 3}, 1, false);  // waits: the lights go on
    Frames(20);
    EXPECT_EQ(Kinds(), (std::vector{K::Light, K::Light}));
    // The new mask is stored at once, although the running pattern finishes its own two lights and
    // no heavy pulse follows.
    EXPECT_EQ(proc.m_mask, (std::vector{100, 3}));

    proc.StartVibro({100, 1, 1, 1}, 1, true);
    // Two frames are 0.06 s, short of the 0.1 s period, so one light has played when the pattern
    // is replaced.
    Frames(2);
    proc.StartVibro({100, 3}, 1, true);  // replaces it at once
    Frames(20);
    EXPECT_EQ(Kinds(), (std::vector{K::Light, K::Light, K::Light, K::Heavy}));
}

TEST_F(VibroTest, SwitchingThePlayerOffEndsItsPattern) {
    VibroProc& proc = Player();
    // A repeat of 0 is endless, so the silence that follows can come only from switching the
    // object off.
    proc.StartVibro({100, 1, 2}, 0, true);
    proc.Object().SetActive(false);
    EXPECT_FALSE(proc.isVibrate());
    const size_t pulses = Record().size();
    Frames(20);
    EXPECT_EQ(Record().size(), pulses);
    proc.Object().SetActive(true);
    proc.StartVibro({100, 3}, 1, false);  // nothing plays any more, so this starts
    Frames(10);
    EXPECT_EQ(Record().back().kind, K::Heavy);
}

TEST_F(VibroTest, PatternsWithoutStepsEndAtOnce) {
    VibroProc& proc = Player();
    LogCapture log;
    proc.StartVibro({}, 0, true);
    EXPECT_FALSE(proc.isVibrate());
    EXPECT_TRUE(log.Contains("pattern on 'vibro' is empty"));
    // A period with no steps after it must end too, even when asked to repeat endlessly.
    proc.StartVibro({100}, 0, true);
    Frames(2);
    EXPECT_FALSE(proc.isVibrate());
    EXPECT_TRUE(Record().empty());
}

}  // namespace
}  // namespace vb
