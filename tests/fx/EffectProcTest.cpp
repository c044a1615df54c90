/*
 * Pins down how the runner of an object steps its queue of effects: when an effect starts, steps
 * and ends, which neighbours run beside it, and what clearing, switching off or destroying does to
 * the queue. A typical test builds a scene with one object and its runner, queues effects, steps a
 * whole number of frames and then looks at the object, the log or a journal that probe effects
 * write to. Durations are mostly given in frames of 1/64 s. The first step of an effect comes at
 * life 0, so an effect of n frames ends in its step n + 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FxTestUtil.h"
#include "fx/FxActive.h"
#include "fx/FxScale.h"
#include "log/Log.h"
#include "scenefile/ComponentRegistry.h"

namespace vb {
namespace {

using fxtest::Frames;
using fxtest::FxScene;
using fxtest::Probe;

// One queue and the journal it must give. In the first case A lasts 2 frames and steps at life 0,
// 1 and 2, so it ends in frame 3, and B starts in that same frame.
struct QueueCase {
    const char* name;
    struct Fx {
        const char* id;
        float frames;  // duration, in frames
        bool next;
    };
    std::vector<Fx> effects;
    // The number of entries also sets how many frames are stepped, and the queue must be empty
    // after the last. An empty string is a frame in which nothing may happen.
    std::vector<std::string> journal;  // what happened in each frame
};

// "A+" starts A, "A" is one step of A, "A!" its last step.
const QueueCase kQueueCases[] = {
    {"a chain runs one after the other, the next starting in the frame the previous ends",
     {{"A", 2, false}, {"B", 1, false}},
     {"A+ A", "A", "A! B+ B", "B!", ""}},
    {"next lets the following effect run alongside",
     {{"A", 2, true}, {"B", 1, false}, {"C", 1, false}},
     {"A+ A B+ B", "A B! C+ C", "A! C!", ""}},
    {"an effect without next holds back even effects that have it",
     {{"A", 1, true}, {"B", 3, false}, {"C", 1, true}},
     {"A+ A B+ B", "A! B", "B", "B! C+ C", "C!"}},
    {"effects of no duration start, step once and end in the same frame",
     {{"A", 0, false}, {"B", -1, false}, {"C", 1, false}},
     {"A+ A! B+ B! C+ C", "C!", ""}},
    {"an ending side-by-side effect lets the one behind it move up",
     {{"A", 1, true}, {"B", 1, true}, {"C", 2, false}, {"D", 1, false}},
     {"A+ A B+ B C+ C", "A! B! C", "C! D+ D", "D!"}},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name of a failing
// case instead of its raw bytes.
void PrintTo(const QueueCase& c, std::ostream* os) {
    *os << c.name;
}

class QueueOrder : public testing::TestWithParam<QueueCase> {};

TEST_P(QueueOrder, FollowsTheNextFlags) {
    const QueueCase& c = GetParam();
    FxScene s;
    std::string journal;
    // The probes share one journal, so the order of their marks within a frame is checked too.
    // Frames(-1) gives a negative duration, which must behave like 0.
    for (auto& fx : c.effects) s.proc.Add<Probe>(fx.id, Frames(fx.frames), fx.next, &journal);
    for (size_t frame = 0; frame < c.journal.size(); ++frame) {
        journal.clear();
        s.Step();
        EXPECT_EQ(journal, c.journal[frame]) << "frame " << frame + 1;
    }
    EXPECT_FALSE(s.proc.HasEffects());
}

INSTANTIATE_TEST_SUITE_P(Fx, QueueOrder, testing::ValuesIn(kQueueCases),
                         [](const testing::TestParamInfo<QueueCase>& p) {
                             // Test names may hold only letters, digits and underscores, so the
                             // sentence in name cannot serve here.
                             return "case" + std::to_string(p.index);
                         });

TEST(EffectProc, EasingIsAnEaseOutThatLandsExactlyOnOne) {
    FxScene s;
    std::string journal;
    std::vector<float> coeffs;
    Effect* fx = s.proc.Add<Probe>("A", Frames(16), false, &journal, &coeffs);
    EXPECT_FALSE(fx->IsStarted());
    EXPECT_EQ(fx->GetCoeff(), 0.0f);
    // Three frames more than the effect needs, so a step after its end would show up as an extra
    // coefficient. The effect is gone by then, so fx must not be used below this line.
    s.Step(20);
    // One step per frame from life 0 to life 16 frames, the first at 0 and the last at exactly 1.
    ASSERT_EQ(coeffs.size(), 17u);
    for (size_t k = 0; k < coeffs.size(); ++k)
        EXPECT_NEAR(coeffs[k], std::sin(static_cast<float>(k) / 16.0f * 0.5f * 3.1415927f), 1e-6f) << k;
    EXPECT_EQ(coeffs.front(), 0.0f);
    // Halfway in time the effect is already about 0.707 of the way, which is what makes it an
    // ease-out.
    EXPECT_NEAR(coeffs[8], std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(coeffs.back(), 1.0f);
}

TEST(EffectProc, TwoPulsesInARowAndSideBySide) {
    // Up 1 -> 1.2, then down 1.2 -> 1, 8 frames each.
    for (bool together : {false, true}) {
        SCOPED_TRACE(together ? "side by side" : "in a row");
        FxScene s;
        auto* up = s.proc.Add<FxScale>(1.0f, 1.2f, Frames(8), together);
        auto* down = s.proc.Add<FxScale>(1.2f, 1.0f, Frames(8), false);
        // The references turn false once their effect is gone, so they can still be asked when the
        // raw pointers must no longer be followed.
        const Ref<Effect> upRef = up, downRef = down;
        s.Step(4);
        if (together) {
            // Both write each frame; the later one in the queue wins.
            EXPECT_TRUE(down->IsStarted());
            // In frame 4 both effects are at life 3 of 8. The second gives 1.2 - 0.2 * 0.556 =
            // 1.089, while the first alone would give 1.111, so the value tells which one wrote
            // last.
            EXPECT_NEAR(s.obj.LocalScale().y, 1.2f - 0.2f * std::sin(3.0f / 8.0f * 0.5f * 3.1415927f), 1e-5f);
        } else {
            EXPECT_FALSE(down->IsStarted());
            EXPECT_GT(s.obj.LocalScale().y, 1.0f);
            s.Step(5);  // frame 9: the first lands on 1.2 and the second starts from there
            EXPECT_FALSE(upRef);
            EXPECT_TRUE(down->IsStarted());
            EXPECT_EQ(s.obj.LocalScale(), Vec3(1.2f));
        }
        s.Step(20);
        EXPECT_FALSE(downRef);
        EXPECT_EQ(s.obj.LocalScale(), Vec3(1.0f));
    }
}

TEST(EffectProc, ClearingStopsWhereItStandsAndRunsNoEndAction) {
    FxScene s;
    SceneObject& child = s.world.CreateObject("child", &s.obj);
    // The first two effects have next set, so all three run together and the clear catches each of
    // them halfway.
    s.proc.Add<FxScale>(1.0f, 2.0f, Frames(8), true);
    s.proc.Add<FxObjEnable>(&child, false, Frames(4), true);
    auto* off = s.proc.Add<FxTurnActive>(false, Frames(4), false);
    off->SetTargetObjName("child");
    // In frame 3 the scale is at life 2 of 8, and the two switches are still two frames away from
    // acting in frame 5.
    s.Step(3);
    const Vec3 mid = s.obj.LocalScale();
    EXPECT_GT(mid.x, 1.0f);
    EXPECT_LT(mid.x, 2.0f);
    s.proc.ClearEffects();
    EXPECT_FALSE(s.proc.HasEffects());
    EXPECT_EQ(s.proc.BackEffect(), nullptr);
    // Ten more frames go past the ends of all three effects, so an end action that survived the
    // clear would switch the child off or move the scale.
    s.Step(10);
    EXPECT_EQ(s.obj.LocalScale(), mid);
    EXPECT_TRUE(child.ActiveSelf());
}

TEST(EffectProc, TotalTimeToEndSumsTimeLeft) {
    FxScene s;
    s.proc.Add<Effect>(0.4f);
    s.proc.Add<Effect>(0.02f);
    Effect* last = s.proc.Add<Effect>(0.4f);
    EXPECT_EQ(s.proc.BackEffect(), last);
    EXPECT_NEAR(s.proc.TotalTimeToEnd(), 0.82f, 1e-6f);  // unstarted effects count whole
    s.Step(1);                                           // the first has started: life 0
    EXPECT_NEAR(s.proc.TotalTimeToEnd(), 0.82f, 1e-6f);
    // The first effect is now at life 6 frames: 0.82 - 6/64 = 0.726. The two behind it have not
    // started and keep their whole time.
    s.Step(6);
    EXPECT_NEAR(s.proc.TotalTimeToEnd(), 0.82f - Frames(6), 1e-6f);
    // Side-by-side effects are summed all the same.
    FxScene t;
    t.proc.Add<Effect>(Frames(8), true);
    t.proc.Add<Effect>(Frames(8), false);
    // Both are at life 2 of 8 with 6 frames left. The sum is 12 frames, although the queue will be
    // empty after 6, so this is not the real time to the end when effects overlap.
    t.Step(3);
    EXPECT_NEAR(t.proc.TotalTimeToEnd(), 2 * Frames(6), 1e-6f);
}

TEST(EffectProc, GetProcReturnsTheOneRunnerOfAnObject) {
    World w;
    SceneObject& o = w.CreateObject("o");
    EXPECT_EQ(o.GetComponent<EffectProc>(), nullptr);
    EffectProc& a = EffectProc::GetProc(o);
    EffectProc& b = EffectProc::GetProc(o);
    EXPECT_EQ(&a, &b);
    // Equal pointers would not reveal a second runner that was added but not returned, so the
    // components are counted as well.
    std::vector<EffectProc*> all;
    o.GetComponents(all);
    EXPECT_EQ(all.size(), 1u);
}

TEST(EffectProc, AnInactiveObjectHoldsTheQueueWhileTheClockRuns) {
    FxScene s;
    std::string journal;
    s.proc.Add<FxScale>(0.0f, 1.0f, Frames(8), false);
    s.proc.Add<Probe>("B", Frames(1), false, &journal);
    s.Step(2);
    const Vec3 before = s.obj.LocalScale();
    s.obj.SetActive(false);
    // The scale had reached life 1 of 8. Its life follows the clock of the world and not the
    // number of steps, so at the next step it is 22 frames, well past the end.
    s.Step(20);
    EXPECT_EQ(s.obj.LocalScale(), before);
    EXPECT_EQ(journal, "");
    s.obj.SetActive(true);
    s.Step();  // the scale jumped to its end, and the effect behind it starts at once
    EXPECT_EQ(s.obj.LocalScale(), Vec3(1.0f));
    EXPECT_EQ(journal, "B+ B");
}

// Clears its own runner from inside its step or its start.
class Clearer : public Effect {
public:
    // It lasts 4 frames without next, so it neither ends by itself in the first frame nor lets the
    // probe behind it start.
    Clearer(bool inStart, EffectProc& proc) : Effect(Frames(4), false), m_inStart(inStart), m_proc(proc) {}
    int steps = 0;

protected:
    void onStart() override {
        if (m_inStart) m_proc.ClearEffects();
    }
    void Update() override {
        // The clear takes this effect out of the queue while its own step is still running. The
        // runner must keep the object alive until the step returns, because the next line still
        // reads m_proc from it.
        m_proc.ClearEffects();
        m_proc.Add<Effect>(1.0f);  // queued after the clear: starts next frame
    }

private:
    bool m_inStart;
    EffectProc& m_proc;
};

TEST(EffectProc, AnEffectMayClearItsOwnRunner) {
    for (bool inStart : {true, false}) {
        FxScene s;
        std::string journal;
        s.proc.Add<Clearer>(inStart, s.proc);
        // With no duration, B would write its marks as soon as the runner reached it, so an empty
        // journal shows that the old queue was not walked on after the clear.
        s.proc.Add<Probe>("B", 0.0f, false, &journal);
        s.Step();
        EXPECT_EQ(journal, "");
        // A clear in onStart must also cancel the step that would follow in the same frame. That
        // step would queue a new effect, so a size of 0 proves it did not run. In the other case
        // the effect added after the clear is the one left.
        EXPECT_EQ(s.proc.Effects().size(), inStart ? 0u : 1u);
        if (!inStart) {
            EXPECT_FALSE(s.proc.BackEffect()->IsStarted());
            s.Step();
            EXPECT_TRUE(s.proc.BackEffect()->IsStarted());
        }
    }
}

TEST(EffectProc, TheRunnerDiesWithItsObject) {
    World w;
    SceneObject& o = w.CreateObject("o");
    Ref<Effect> fx = EffectProc::GetProc(o).Add<FxScale>(1.0f, 2.0f, 1.0f);
    w.Frame(0.1f);
    EXPECT_TRUE(fx);
    w.Destroy(&o);
    w.Frame(0.1f);
    EXPECT_FALSE(fx);
    // One more frame shows that the world can go on stepping once the runner is gone.
    w.Frame(0.1f);
}

TEST(EffectProc, AMissingOrVanishedChildTargetIsLeftAlone) {
    FxScene s;
    LogCapture log;
    SceneObject& child = s.world.CreateObject("part", &s.obj);
    auto* onChild = s.proc.Add<FxScale>(1.0f, 3.0f, Frames(8), true);
    onChild->SetTargetObjName("part");
    auto* onNobody = s.proc.Add<FxScale>(1.0f, 3.0f, Frames(8), false);
    onNobody->SetTargetObjName("nobody");
    // Both effects step twice here, so the missing name is met in two frames but may be logged in
    // just one.
    s.Step(2);
    EXPECT_GT(child.LocalScale().x, 1.0f);
    // An effect whose named target is missing must not fall back to the object that carries the
    // runner.
    EXPECT_EQ(s.obj.LocalScale(), Vec3(1.0f));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);  // once, not once a frame
    EXPECT_TRUE(log.Contains("nobody"));
    s.world.Destroy(&child);
    // Losing the target does not hold up the queue: both effects still run out their time.
    s.Step(20);
    EXPECT_FALSE(s.proc.HasEffects());
    EXPECT_EQ(s.obj.LocalScale(), Vec3(1.0f));
}

TEST(EffectProc, ANullEffectIsRefused) {
    FxScene s;
    LogCapture log;
    EXPECT_EQ(s.proc.AddEffect(std::unique_ptr<Effect>()), nullptr);
    EXPECT_FALSE(s.proc.HasEffects());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(EffectProc, RegistersWithTheSceneFiles) {
    RegisterFxComponents();
    EXPECT_NE(ComponentRegistry::Instance().Find("EffectProc"), nullptr);
}

// On its third frame, queues a probe on each runner it is given.
class LateAdder : public Component {
public:
    std::vector<std::pair<EffectProc*, std::string>> adds;
    std::string* journal = nullptr;
    int frames = 0;
    void Update() override {
        if (++frames != 3) return;
        // A and B last 2 frames and C lasts 1. C starts a frame later than the others, so the
        // three end together in frame 5.
        for (auto& [proc, id] : adds) proc->Add<Probe>(id, Frames(id == "C" ? 1 : 2), false, journal);
    }
};

TEST(EffectProc, RunnersWithNothingToDoKeepTheirTurnInTheFrame) {
    // Runners with empty queues are passed by; one that gets an effect later steps in its old place in the
    // frame: after the component that queued it when that one came first, in the next frame otherwise.
    World world;
    std::string journal;
    auto& early = world.CreateObject("early").AddComponent<LateAdder>();
    EffectProc& a = EffectProc::GetProc(world.CreateObject("a"));
    EffectProc& b = EffectProc::GetProc(world.CreateObject("b"));
    EffectProc& c = EffectProc::GetProc(world.CreateObject("c"));
    auto& late = world.CreateObject("late").AddComponent<LateAdder>();
    // B is queued before A on purpose. The journal must still show A first, because the turn
    // belongs to the runner and not to the order of queueing.
    early.adds = {{&b, "B"}, {&a, "A"}};
    late.adds = {{&c, "C"}};
    early.journal = late.journal = &journal;
    std::vector<std::string> frames;
    for (int i = 0; i < 5; ++i) {
        journal.clear();
        world.Frame(fxtest::kFrame);
        frames.push_back(journal);
    }
    // Objects take their turn in the order they were created. In frame 3 early acts before a and
    // b, so A and B start at once. late acts after c has had its turn, so C waits until frame 4.
    EXPECT_EQ(frames, (std::vector<std::string>{"", "", "A+ A B+ B", "A B C+ C", "A! B! C!"}));
}

}  // namespace
}  // namespace vb
