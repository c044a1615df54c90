/*
 * Checks the effects that move, scale, turn, hop and switch objects, using a child under a parent
 * that is moved and turned so that mixing up local and world values shows. Tables pair a factory
 * for an effect with the values it must reach, and shared test bodies step the world to chosen
 * frames and read the object back. Durations are 16 frames in the tables, which puts the start in
 * frame 1, the eased halfway point in frame 9 and the end in frame 17. Separate tests cover
 * effects that share an object, the fixed motion of the hop and targets that disappear.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "FxTestUtil.h"
#include "fx/FxActive.h"
#include "fx/FxMove.h"
#include "fx/FxRotate.h"
#include "fx/FxScale.h"
#include "log/Log.h"

namespace vb {
namespace {

using fxtest::Frames;
using fxtest::kFrame;

// Progress at half the duration.
const float kHalf = std::sin(0.25f * 3.1415927f);
constexpr float kDuration = 16;  // frames; the effect starts in frame 1, is halfway in frame 9, ends in 17

// An object "o" at local (1, 2, 3) under a parent that is moved and turned, so local and world differ.
struct Rig {
    // Members are initialised in the order they are declared, so the world must stay first, and
    // the parent must come before the object made under it.
    World world;
    SceneObject& parent = world.CreateObject("p");
    SceneObject& obj = world.CreateObject("o", &parent);
    EffectProc& proc = EffectProc::GetProc(obj);
    Rig() {
        parent.SetLocalPosition({10, 0, 0});
        parent.SetLocalRotation(EulerDegrees({0, 45, 0}));
        obj.SetLocalPosition({1, 2, 3});
    }
    // Takes an absolute frame number, not a count of steps. Calls must go upwards, since a frame
    // that has already been reached does nothing.
    void StepTo(int frame) {
        while (world.Time().frameCount() < static_cast<uint64_t>(frame)) world.Frame(kFrame);
    }
};

struct VecCase {
    const char* name;
    // A factory and not an effect, because the runner takes ownership through a unique_ptr and the
    // constant table could not give one away.
    std::function<std::unique_ptr<Effect>()> make;
    std::function<Vec3(const SceneObject&)> read;
    Vec3 first;  // the value after the first frame; kAsBefore: the value before the effect
    Vec3 end;
};

// NaN cannot be mistaken for a real expected value, but it is not equal to itself, so the test
// looks for it with std::isnan. It stands above the table because globals in one file are
// initialised in order and the rows copy it.
const Vec3 kAsBefore{NAN};
Vec3 LocalPos(const SceneObject& o) {
    return o.LocalPosition();
}
Vec3 WorldPos(const SceneObject& o) {
    return o.Position();
}
Vec3 Scale(const SceneObject& o) {
    return o.LocalScale();
}

const VecCase kVecCases[] = {
    {"move to a local position",
     [] {
         return std::make_unique<FxMoveTo>(Vec3{5, 2, 3}, true, Frames(kDuration));
     },
     LocalPos,
     kAsBefore,
     {5, 2, 3}},
    {"move to a world position",
     [] {
         return std::make_unique<FxMoveTo>(Vec3{0, 0, 0}, false, Frames(kDuration));
     },
     WorldPos,
     kAsBefore,
     {0, 0, 0}},
    {"move by an offset",
     [] {
         // The end value is the start plus the offset: {1, 2, 3} + {0, 3, 0} = {1, 5, 3}.
         return std::make_unique<FxMove>(Vec3{0, 3, 0}, Frames(kDuration));
     },
     LocalPos,
     kAsBefore,
     {1, 5, 3}},
    {"scale between two sizes",
     [] { return std::make_unique<FxScale>(2.0f, 3.0f, Frames(kDuration)); },
     Scale,
     {2, 2, 2},
     {3, 3, 3}},
    {"scale one axis",
     [] {
         return std::make_unique<FxScale>(Vec3{1, 1, 1}, Vec3{1, 2, 1}, Frames(kDuration));
     },
     Scale,
     {1, 1, 1},
     {1, 2, 1}},
    {"scale from the current size",
     [] {
         return std::make_unique<FxScaleTo>(Vec3{3, 0, 3}, Frames(kDuration));
     },
     Scale,
     kAsBefore,
     {3, 0, 3}},
};

void PrintTo(const VecCase& c, std::ostream* os) {
    *os << c.name;
}

class VecKinds : public testing::TestWithParam<VecCase> {};

TEST_P(VecKinds, EaseFromTheStartToTheEndValue) {
    const VecCase& c = GetParam();
    Rig r;
    // Read before the effect is queued, since the first frame may already change the value.
    const Vec3 before = c.read(r.obj);
    const Vec3 first = std::isnan(c.first.x) ? before : c.first;
    r.proc.AddEffect(c.make());
    auto near = [](const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-4f; };
    r.StepTo(1);
    EXPECT_PRED2(near, c.read(r.obj), first);
    r.StepTo(9);
    // For the local move, x goes from 1 to 5 and is 1 + 4 * 0.7071 = 3.83 here.
    EXPECT_PRED2(near, c.read(r.obj), first + (c.end - first) * kHalf);
    r.StepTo(17);
    EXPECT_PRED2(near, c.read(r.obj), c.end);
    EXPECT_FALSE(r.proc.HasEffects());
}

INSTANTIATE_TEST_SUITE_P(Fx, VecKinds, testing::ValuesIn(kVecCases),
                         [](const testing::TestParamInfo<VecCase>& p) {
                             return "case" + std::to_string(p.index);
                         });

struct RotCase {
    const char* name;
    Vec3 startEuler;  // local rotation before the effect
    std::function<std::unique_ptr<Effect>()> make;
    bool world;  // read the world rotation instead of the local one
    // Expected in frame 9. The single-axis cases ease just their own angle: for z from 10 to -45
    // it is 10 - 55 * 0.7071 = -28.9 degrees, with x and y as they were.
    Quat half;
    Quat end;
};

const Quat kTurn = AngleAxis(90, kVec3Up);

// Rotations agree to about 0.01 degrees (q and -q are the same rotation).
bool SameRotation(const Quat& a, const Quat& b) {
    // Takes the smaller distance of a to b and of a to -b. For a small angle the distance is about
    // half of it in radians, so 1e-4 is 2e-4 radians, or roughly 0.011 degrees.
    return std::min(glm::length(Vec4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w)),
                    glm::length(Vec4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w))) < 1e-4f;
}

// The two rotation cases expect a normalised linear blend. At 0.7071 of a 90 degree turn it gives
// about 64.5 degrees, where a blend at even angular speed would give 63.6, far outside the
// tolerance of SameRotation.
const RotCase kRotCases[] = {
    {"turn x, keep y and z",
     {0, 30, 0},
     [] { return std::make_unique<FxRotateX>(0.0f, 60.0f, Frames(kDuration)); },
     false,
     EulerDegrees({60 * kHalf, 30, 0}),
     EulerDegrees({60, 30, 0})},
    {"turn y, keep x and z",
     {10, 0, 20},
     [] { return std::make_unique<FxRotateY>(0.0f, 90.0f, Frames(kDuration)); },
     false,
     EulerDegrees({10, 90 * kHalf, 20}),
     EulerDegrees({10, 90, 20})},
    {"turn z, keep x and y",
     {15, 25, 0},
     [] { return std::make_unique<FxRotateZ>(10.0f, -45.0f, Frames(kDuration)); },
     false,
     EulerDegrees({15, 25, 10 - 55 * kHalf}),
     EulerDegrees({15, 25, -45})},
    {"turn through Euler angles",
     {0, 0, 0},
     [] {
         return std::make_unique<FxRotateXYZ>(Vec3{0, 0, 0}, Vec3{30, 60, 90}, Frames(kDuration));
     },
     false,
     EulerDegrees(Vec3{30, 60, 90} * kHalf),
     EulerDegrees({30, 60, 90})},
    {"turn between rotations, locally",
     {0, 0, 0},
     [] { return std::make_unique<FxRotateQ>(kQuatIdentity, kTurn, Frames(kDuration), true); },
     false,
     Nlerp(kQuatIdentity, kTurn, kHalf),
     kTurn},
    {"turn between rotations, in the world",
     {0, 0, 0},
     [] { return std::make_unique<FxRotateQ>(kQuatIdentity, kTurn, Frames(kDuration), false); },
     true,
     Nlerp(kQuatIdentity, kTurn, kHalf),
     kTurn},
};

void PrintTo(const RotCase& c, std::ostream* os) {
    *os << c.name;
}

class RotationKinds : public testing::TestWithParam<RotCase> {};

TEST_P(RotationKinds, TurnAndLandOnTheEndRotation) {
    const RotCase& c = GetParam();
    Rig r;
    r.obj.SetLocalRotation(EulerDegrees(c.startEuler));
    r.proc.AddEffect(c.make());
    // The parent is turned by 45 degrees, so an effect that set the wrong one of the two rotations
    // would miss by that much.
    auto read = [&] { return c.world ? r.obj.Rotation() : r.obj.LocalRotation(); };
    r.StepTo(9);
    EXPECT_PRED2(SameRotation, read(), c.half);
    r.StepTo(17);
    EXPECT_PRED2(SameRotation, read(), c.end);
    EXPECT_FALSE(r.proc.HasEffects());
}

INSTANTIATE_TEST_SUITE_P(Fx, RotationKinds, testing::ValuesIn(kRotCases),
                         [](const testing::TestParamInfo<RotCase>& p) {
                             return "case" + std::to_string(p.index);
                         });

TEST(FxRotateY, KeepsTheOtherAnglesThatAnotherEffectDrives) {
    Rig r;
    r.proc.Add<FxRotateY>(0.0f, 90.0f, Frames(kDuration), true);
    // This effect writes last in each shared frame. Had it kept the y angle from its start, it
    // would put y back to 0, so it has to take the other angles from the current rotation.
    r.proc.Add<FxRotateX>(0.0f, 40.0f, Frames(kDuration), false);
    r.StepTo(17);
    EXPECT_PRED2(SameRotation, r.obj.LocalRotation(), EulerDegrees({40, 90, 0}));
}

TEST(FxGravity, HopsForTwoSecondsAlongsideTheEffectsBehindIt) {
    Rig r;
    r.obj.SetLocalRotation(kQuatIdentity);
    r.parent.SetLocalRotation(kQuatIdentity);
    const Vec3 start = r.obj.Position();
    auto* hop = r.proc.Add<FxGravity>();
    EXPECT_TRUE(hop->IsNext());
    EXPECT_EQ(hop->EffectTime(), 2.0f);
    // Queued behind the hop to show that the hop, which has next set, does not hold it back.
    r.proc.Add<FxScale>(1.0f, 2.0f, Frames(4));
    // Each frame the velocity loses 0.5 x frame time and is added to the position whole.
    float v = 0.2f, y = start.y;
    // The hop moves in its first frame already: v = 0.2 - 0.5/64 = 0.1922 and y = 2 + 0.1922. The
    // order matters, since the velocity is lowered before it is added.
    for (int frame = 1; frame <= 3; ++frame) {
        r.StepTo(frame);
        v -= 0.5f * kFrame;
        y += v;
        EXPECT_NEAR(r.obj.Position().y, y, 1e-5f) << frame;
    }
    EXPECT_GT(r.obj.LocalScale().x, 1.0f);  // the scale ran alongside
    r.StepTo(128);                          // life 127 frames: still below 2 s
    const float last = r.obj.Position().y;
    r.StepTo(129);  // life exactly 2 s: the hop has ended and no longer moves
    EXPECT_EQ(r.obj.Position().y, last);
    EXPECT_FALSE(r.proc.HasEffects());
    EXPECT_EQ(r.obj.Position().x, start.x);
}

struct SwitchCase {
    const char* name;
    bool startActive;
    bool switchTo;
    bool viaObjEnable;  // FxObjEnable on the object, else FxTurnActive aimed at it by name
};

const SwitchCase kSwitchCases[] = {
    {"FxObjEnable switches on", false, true, true},
    {"FxObjEnable switches off", true, false, true},
    {"FxTurnActive switches on", false, true, false},
    {"FxTurnActive switches off", true, false, false},
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class Switches : public testing::TestWithParam<SwitchCase> {};

TEST_P(Switches, OnlyInTheLastFrame) {
    const SwitchCase& c = GetParam();
    Rig r;
    // Made under the object with the runner, because FxTurnActive looks for its target by name
    // among the children. FxObjEnable is given the pointer.
    SceneObject& piece = r.world.CreateObject("piece", &r.obj);
    piece.SetActive(c.startActive);
    if (c.viaObjEnable) {
        r.proc.Add<FxObjEnable>(&piece, c.switchTo, Frames(4));
    } else {
        r.proc.Add<FxTurnActive>(c.switchTo, Frames(4))->SetTargetObjName("piece");
    }
    // Frames 1 to 4 are life 0 to 3, so the switch may not show yet. Frame 5 is life 4, the end.
    for (int frame = 1; frame <= 4; ++frame) {
        r.StepTo(frame);
        EXPECT_EQ(piece.ActiveSelf(), c.startActive) << frame;
    }
    r.StepTo(5);
    EXPECT_EQ(piece.ActiveSelf(), c.switchTo);
    // The effect aimed by name must switch the child and leave the object that carries the runner
    // alone.
    EXPECT_TRUE(r.obj.ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Fx, Switches, testing::ValuesIn(kSwitchCases),
                         [](const testing::TestParamInfo<SwitchCase>& p) {
                             return "case" + std::to_string(p.index);
                         });

TEST(FxObjEnable, ATargetDestroyedMeanwhileIsLoggedOnce) {
    Rig r;
    SceneObject& piece = r.world.CreateObject("piece");
    r.proc.Add<FxObjEnable>(&piece, false, Frames(2));
    // One frame with the target still there, so the effect has started before the target goes.
    r.StepTo(1);
    r.world.Destroy(&piece);
    LogCapture log;
    // The effect ends in frame 3. The frames after it would reveal a warning that repeats.
    r.StepTo(5);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_FALSE(r.proc.HasEffects());
}

}  // namespace
}  // namespace vb
