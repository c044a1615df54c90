/*
 * Feeds hand-made SDL events to SdlInput and checks the touches that Input reports. Events sent
 * between two frames take effect when Frame runs the world, so the tests send, step and then read.
 * SDL counts y from the top, in shares of the window for fingers and in points for the mouse,
 * while touches are in pixels from the bottom. A touch that ends is still reported for one frame,
 * with its last phase, before it disappears.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "gfx/SdlInput.h"
#include "input/Input.h"
#include "render/Screen.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace vb {
namespace {

constexpr float kFrame = 1.0f / 60;

// A high-DPI window: 270 x 480 points, 540 x 960 pixels.
class InputFeedTest : public ::testing::Test {
protected:
    // Two pixels to a point: a mouse at (100, 100) is at pixel (200, 760), as 960 - 2 * 100 = 760.
    InputFeedTest() { feed.SetSizes({270, 480}, {540, 960}); }

    // x and y are shares of the window, with y downwards. Handle must claim the event even when it
    // then drops it, as it does for a finger it has never seen.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        EXPECT_TRUE(feed.Handle(e));
    }
    // Hides the widget class of the same name inside the tests of this fixture, which is why the
    // widget is written vb::Button there. `which` names the mouse that sent the event.
    void Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        EXPECT_TRUE(feed.Handle(e));
    }
    void Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        EXPECT_TRUE(feed.Handle(e));
    }
    float PinchDistance() const {
        return glm::distance(input.GetTouch(0).position, input.GetTouch(1).position);
    }
    void Frame() { world.Frame(kFrame); }

    World world;
    Input& input = Input::Get();
    // Keep this after `input`: members are initialised in the order of their declaration, and the
    // feed is built from that reference.
    SdlInput feed{input};
};

TEST_F(InputFeedTest, FingersBecomeTouchesInPixelsFromTheBottom) {
    Finger(SDL_FINGERDOWN, 501, 0.25f, 0.75f);
    Finger(SDL_FINGERDOWN, 502, 0.5f, 0.5f);
    Frame();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, SdlInput::kFirstScreenFinger);
    EXPECT_EQ(input.GetTouch(1).fingerId, SdlInput::kFirstScreenFinger + 1);
    // 0.25 of 540 is 135, and 0.75 from the top leaves 0.25 of 960, which is 240.
    EXPECT_EQ(input.GetTouch(0).position, Vec2(135, 240));
    Finger(SDL_FINGERMOTION, 501, 0.3f, 0.75f);
    Finger(SDL_FINGERUP, 502, 0.5f, 0.5f);
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // From 0.25 to 0.3 of the width is 0.05 * 540 = 27 pixels.
    EXPECT_FLOAT_EQ(input.GetTouch(0).deltaPosition.x, 27);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(feed.ActiveScreenFingers(), 1);
}

TEST_F(InputFeedTest, AFingerWhoseEndWasLostStartsAgainCleanly) {
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    Frame();
    // The old touch is cancelled in one frame and the new one begins in the next, so a listener
    // sees a proper end before the start, and never two touches for one finger.
    Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f);  // no FINGERUP came in between
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(54, 864));
    // Moves and ends of fingers never seen are dropped.
    Finger(SDL_FINGERMOTION, 99, 0.2f, 0.2f);
    Finger(SDL_FINGERUP, 98, 0.2f, 0.2f);
    Frame();
    // The one left is finger 7, still held.
    EXPECT_EQ(input.TouchCount(), 1);
}

// A phone's browser passes on whatever its screen reports: a dozen fingers, some off the edge.
TEST_F(InputFeedTest, ADozenFingersOnAndOffTheScreenAllBeginAndEnd) {
    constexpr int kFingers = 12;
    // x runs from -0.5 to 2.25 and y from 1.25 down to -0.125, so the fingers start beyond all
    // four edges as well as inside.
    for (int i = 0; i < kFingers; ++i)
        Finger(SDL_FINGERDOWN, 100 + i, static_cast<float>(i) / 4 - 0.5f, 1.25f - static_cast<float>(i) / 8);
    Frame();
    EXPECT_EQ(input.TouchCount(), kFingers);
    for (int i = 0; i < kFingers; ++i) Finger(SDL_FINGERMOTION, 100 + i, 0.5f, 0.5f);
    Frame();
    for (int i = 0; i < kFingers; ++i) Finger(SDL_FINGERUP, 100 + i, 0.5f, 0.5f);
    Frame();
    // The first frame reports the ended touches, the second drops them.
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_EQ(feed.ActiveScreenFingers(), 0);
}

TEST_F(InputFeedTest, TheMouseIsOneFingerAndTouchMadeMouseEventsAreIgnored) {
    // SDL can also report a finger as a mouse press, marked with this id. Taking both would count
    // the finger twice.
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100);
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, SdlInput::kMouseFinger);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(200, 760));
    Motion(110, 100);
    Frame();
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(20, 0));
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 110, 100);
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    // With no button held, moving makes no touch, but the pointer position still follows.
    Motion(5, 5);
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_EQ(input.PointerPosition(), Vec2(10, 950));
}

TEST_F(InputFeedTest, RightDragPlaysAPinchThatSpreadsToTheRightAndUp) {
    struct Case {
        Uint8 button;
        SDL_Keymod mod;
    };
    for (const Case c : {Case{SDL_BUTTON_RIGHT, KMOD_NONE}, Case{SDL_BUTTON_LEFT, KMOD_LCTRL}}) {
        // Ctrl with the left button stands in for the right one. The state is set directly, as no
        // key events are sent here.
        SDL_SetModState(c.mod);
        Button(SDL_MOUSEBUTTONDOWN, c.button, 100, 200);
        Frame();
        ASSERT_EQ(input.TouchCount(), 2);
        const float start = PinchDistance();
        // The two fingers start at the same distance on either side of their middle, hence twice
        // the half spread.
        EXPECT_FLOAT_EQ(start, 2 * SdlInput::kPinchHalfSpread);
        Motion(120, 200);  // right: spread
        Frame();
        EXPECT_GT(PinchDistance(), start);
        // Back at the x of the press and 60 points below it, so only the downward part is left.
        Motion(100, 260);  // down: closer
        Frame();
        EXPECT_LT(PinchDistance(), start);
        Motion(100, 2000);  // never closer than the minimum
        Frame();
        EXPECT_FLOAT_EQ(PinchDistance(), 2 * SdlInput::kMinPinchHalfSpread);
        Button(SDL_MOUSEBUTTONUP, c.button, 100, 2000);
        Frame();
        EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
        EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Ended);
        Frame();
        EXPECT_EQ(input.TouchCount(), 0);
    }
    // The modifier state belongs to the whole process. Left set, it would turn the left presses of
    // later tests into pinches.
    SDL_SetModState(KMOD_NONE);
}

TEST_F(InputFeedTest, TheWheelIsATenthPerNotchUpMeaningCloserAndFocusLossCancelsEveryTouch) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = 2;
    feed.Handle(e);
    // A flipped wheel reports the opposite sign, so this 1 counts as -1. Both events fall in one
    // frame and add up: 2 - 1 = 1 notch, times -0.1.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    e.wheel.preciseY = 1;
    feed.Handle(e);
    Frame();
    EXPECT_FLOAT_EQ(input.MouseWheelDelta(), -0.1f);  // two notches up, one down: closer by one

    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
    Frame();
    // One finger and the mouse are held here. Both must show as cancelled and not as ended, so
    // that losing focus cannot pass for a release.
    feed.CancelAll();
    Frame();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Canceled);
    SDL_Event other{};
    other.type = SDL_WINDOWEVENT;
    // An event that is not input is turned down, which leaves it to the caller.
    EXPECT_FALSE(feed.Handle(other));
}

TEST_F(InputFeedTest, APressOnAWidgetIsTheWidgetsAndNotTheCitys) {
    // The same pixel size as the feed's, so that widgets and touches share their coordinates.
    Screen::Get().SetSize(540, 960);
    SceneObject& canvas = world.CreateObject("ui");
    canvas.AddComponent<Canvas>();
    SceneObject& button = world.CreateObject("button", &canvas);
    button.AddComponent<RectTransform>().SetSizeDelta({200, 200});  // the middle of the screen
    button.AddComponent<Image>();
    int presses = 0;
    button.AddComponent<vb::Button>().AddListener([&] { ++presses; });

    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 135, 240);  // the screen's centre, in points
    Frame();
    EXPECT_EQ(input.TouchCount(), 1);
    // The touch is still listed by TouchCount; only the count for the field leaves it out.
    EXPECT_EQ(input.FieldTouchCount(), 0);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 135, 240);
    Frame();
    EXPECT_EQ(presses, 1);
    // Lets the ended touch go, so that the next press is counted alone.
    Frame();

    // This is pixel (40, 920), well away from the button, which spans x 170 to 370 and y 380 to
    // 580.
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 20, 20);
    Frame();
    EXPECT_EQ(input.FieldTouchCount(), 1);
}

}  // namespace
}  // namespace vb
