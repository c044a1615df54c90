#include <gtest/gtest.h>

#include <cmath>

#include "FxTestUtil.h"
#include "fx/FxMoveRigidTo.h"
#include "log/Log.h"
#include "physics/BoxCollider.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"

namespace vb {
namespace {

using fxtest::Frames;
using fxtest::FxScene;
using fxtest::kFrame;

const float kHalf = std::sin(0.25f * 3.1415927f);

bool Near(const Vec3& a, const Vec3& b) {
    return glm::length(a - b) < 1e-4f;
}

TEST(FxMoveRigidTo, AsksTheBodyToMoveAndThePhysicsStepPlacesIt) {
    FxScene s;
    s.world.Time().setFixedDeltaTime(kFrame);  // one physics step at the start of every frame
    PhysicsWorld::Of(s.world);
    s.obj.SetPosition({0, 1, 0});
    s.obj.AddComponent<BoxCollider>();
    s.obj.AddComponent<Rigidbody>().m_isKinematic = true;
    auto* move = s.proc.Add<FxMoveRigidTo>(Vec3{8, 1, 0}, Frames(16));
    s.Step(9);  // frame 9 asks for the halfway point; the body is still where frame 8 asked
    EXPECT_EQ(move->startPos, Vec3(0, 1, 0));
    EXPECT_LT(s.obj.Position().x, 8 * kHalf);
    s.Step();  // the next physics step places it
    EXPECT_PRED2(Near, s.obj.Position(), Vec3(8 * kHalf, 1, 0));
    s.Step(8);
    EXPECT_PRED2(Near, s.obj.Position(), Vec3(8, 1, 0));
}

TEST(FxMoveRigidTo, WithoutABodyWarnsOnceAndStays) {
    FxScene s;
    LogCapture log;
    s.proc.Add<FxMoveRigidTo>(Vec3{8, 1, 0}, Frames(4));
    s.Step(6);
    EXPECT_EQ(s.obj.Position(), Vec3(0));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_FALSE(s.proc.HasEffects());
}

}  // namespace
}  // namespace vb
