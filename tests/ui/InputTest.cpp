/*
 * Feeds touch, wheel and pointer events into the Input object and checks what a game reads back
 * from it. Injected events wait until world.Frame applies them, so a test injects first, runs a
 * frame and then looks. A touch shows one phase per frame, and an event that would hide a phase is
 * held for the next frame.
 */
#include <gtest/gtest.h>

#include "input/Input.h"

namespace vb {
namespace {

constexpr float kFrame = 1.0f / 60;  // seconds

class InputTest : public ::testing::Test {
protected:
    World world;
    Input& input = Input::Get();
    // The result of FindTouch is used unchecked, so the finger must still be listed in the current
    // frame.
    TouchPhase PhaseOf(int finger) const { return input.FindTouch(finger)->phase; }
};

TEST_F(InputTest, EachPhaseLastsOneFrame) {
    input.InjectTouchBegan(7, {100, 200});
    EXPECT_EQ(input.TouchCount(), 0);  // nothing changes until the frame's input step
    world.Frame(kFrame);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(PhaseOf(7), TouchPhase::Began);
    world.Frame(kFrame);
    EXPECT_EQ(PhaseOf(7), TouchPhase::Stationary);
    input.InjectTouchMoved(7, {110, 190});
    input.InjectTouchMoved(7, {130, 180});
    world.Frame(kFrame);
    EXPECT_EQ(PhaseOf(7), TouchPhase::Moved);
    // From (100, 200) to (130, 180): x gains 10 and then 20, y loses 10 twice.
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(30, -20));  // both moves of the frame add up
    EXPECT_EQ(input.PointerPosition(), Vec2(130, 180));
    world.Frame(kFrame);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(0));
    input.InjectTouchEnded(7);
    world.Frame(kFrame);
    EXPECT_EQ(PhaseOf(7), TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(130, 180));
    world.Frame(kFrame);
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_EQ(input.GetTouch(0).fingerId, -1);  // out of range reads a canceled placeholder
}

TEST_F(InputTest, ATapBetweenTwoFramesIsStillSeenBeganThenEnded) {
    input.InjectTouchBegan(1, {5, 5});
    input.InjectTouchMoved(1, {6, 6});
    input.InjectTouchEnded(1, {7, 7});
    world.Frame(kFrame);
    EXPECT_EQ(PhaseOf(1), TouchPhase::Began);
    // The move is merged into the Began frame, but the release waits, since merging it too would
    // hide the press.
    EXPECT_EQ(input.GetTouch(0).position, Vec2(6, 6));
    world.Frame(kFrame);
    EXPECT_EQ(PhaseOf(1), TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(7, 7));
    world.Frame(kFrame);
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputTest, ALostReleaseCancelsTheOldTouchBeforeTheFingerBeginsAgain) {
    input.InjectTouchBegan(3, {1, 1});
    world.Frame(kFrame);
    input.InjectTouchBegan(3, {50, 50});  // the platform never reported the release
    world.Frame(kFrame);
    // The new press is held back one frame, so a reader sees the old touch close before the same
    // finger id opens again.
    EXPECT_EQ(PhaseOf(3), TouchPhase::Canceled);
    world.Frame(kFrame);
    EXPECT_EQ(PhaseOf(3), TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(50, 50));
    // Stray events for fingers that are not down change nothing.
    input.InjectTouchMoved(9, {0, 0});
    input.InjectTouchEnded(9);
    world.Frame(kFrame);
    EXPECT_EQ(input.TouchCount(), 1);
}

TEST_F(InputTest, TwoFingersWheelAndClaims) {
    input.InjectTouchBegan(0, {100, 100});
    input.InjectTouchBegan(1, {300, 300});
    input.InjectWheel(1.5f);
    input.InjectWheel(0.5f);
    world.Frame(kFrame);
    EXPECT_EQ(input.TouchCount(), 2);
    EXPECT_FLOAT_EQ(input.MouseWheelDelta(), 2.0f);
    input.Claim(0);
    EXPECT_EQ(input.FieldTouchCount(), 1);
    // Claiming finger 0 takes it out of the field's list, so finger 1 moves up to index 0 there.
    EXPECT_EQ(input.GetFieldTouch(0).fingerId, 1);
    world.Frame(kFrame);
    EXPECT_FLOAT_EQ(input.MouseWheelDelta(), 0.0f);
    EXPECT_TRUE(input.IsClaimed(0));  // a claim lasts as long as the touch
    input.InjectTouchEnded(0);
    input.InjectTouchEnded(1);
    // The first frame shows both touches as Ended; the second drops them, and the claim on finger
    // 0 with them.
    world.Frame(kFrame);
    world.Frame(kFrame);
    input.InjectPointer({40, 60});
    world.Frame(kFrame);
    EXPECT_EQ(input.PointerPosition(), Vec2(40, 60));
    EXPECT_FALSE(input.IsClaimed(0));
}

}  // namespace
}  // namespace vb
