#pragma once
// Turns SDL's events into the input model's touches, pointer and wheel.
//
// Fingers on a touch screen are touches (their made-up mouse events are switched off by the window).
// The mouse is one finger (finger 0) while its left button is down. The right button, or Ctrl with the
// left one, plays a two-finger pinch around the press point: moving right or up spreads the fingers,
// left or down brings them together. The wheel is reported at 0.1 per notch, positive when turned
// towards the player: the camera moves away on a positive wheel, so a turn up zooms in, as in map apps.
//
// Positions are drawable pixels, origin bottom-left: the window's points are scaled by the high-DPI
// factor and flipped. A finger whose end was lost begins again cleanly (the input model cancels the old
// touch), and losing focus cancels every touch.
#include <cstdint>
#include <map>
#include <utility>

#include "math/Math.h"

union SDL_Event;

namespace vb {

class Input;

class SdlInput {
public:
    static constexpr int kMouseFinger = 0;
    static constexpr int kPinchFinger = 1;              // the second finger of the emulated pinch
    static constexpr int kFirstScreenFinger = 2;        // touch screen fingers get ids from here on
    static constexpr float kPinchHalfSpread = 60.0f;    // pixels between each finger and the press point
    static constexpr float kMinPinchHalfSpread = 4.0f;  // pixels: the fingers never meet
    static constexpr float kWheelPerNotch = 0.1f;

    explicit SdlInput(Input& input) : m_input(input) {}

    // The sizes that map events to pixels; call on every resize.
    void SetSizes(Vec2 windowPoints, Vec2 drawablePixels);
    // True when the event was input and went to the model.
    bool Handle(const SDL_Event& e);
    // Ends every touch as canceled (focus lost, window hidden).
    void CancelAll();

    int ActiveScreenFingers() const { return static_cast<int>(m_fingers.size()); }

private:
    Vec2 MousePixels(int x, int y) const;
    Vec2 PinchFinger(Vec2 mouse, float side) const;
    int FingerFor(int64_t touchId, int64_t fingerId, bool create);

    enum class Mouse { Up, Finger, Pinch };

    Input& m_input;
    Vec2 m_window{1};
    Vec2 m_drawable{1};
    Mouse m_mouse = Mouse::Up;
    Vec2 m_pinchCentre{0};
    std::map<std::pair<int64_t, int64_t>, int> m_fingers;  // (touch device, SDL finger) -> our finger id
};

}  // namespace vb
