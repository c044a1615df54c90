/*
 * Translates each SDL event into calls on the input model, after converting its position with the
 * sizes last given to SetSizes. Screen fingers go through a map from SDL's ids to small ones,
 * which an entry enters on finger down and leaves on finger up. The mouse runs through a small
 * state machine: a press picks one finger or a pinch, motion moves whichever is active, and the
 * release ends it. CancelAll drops both kinds of state at once.
 */
#include "gfx/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "input/Input.h"

namespace vb {

// At least 1 each way, so that MousePixels never divides by zero, even for a window of no size.
void SdlInput::SetSizes(Vec2 windowPoints, Vec2 drawablePixels) {
    m_window = glm::max(windowPoints, Vec2(1));
    m_drawable = glm::max(drawablePixels, Vec2(1));
}

// With a window of 800 x 600 points and 1600 x 1200 pixels, (100, 50) becomes (200, 1100).
Vec2 SdlInput::MousePixels(int x, int y) const {
    const Vec2 scale = m_drawable / m_window;
    return {static_cast<float>(x) * scale.x, m_drawable.y - static_cast<float>(y) * scale.y};
}

// The fingers stay level with the press point, one on each side. A move by (30, 10) gives 60 + 20
// = 80 pixels either way; one by (-100, -100) would give -40 and is held at 4.
Vec2 SdlInput::PinchFinger(Vec2 mouse, float side) const {
    const Vec2 moved = mouse - m_pinchCentre;
    const float spread = std::max(kMinPinchHalfSpread, kPinchHalfSpread + (moved.x + moved.y) * 0.5f);
    return m_pinchCentre + Vec2(side * spread, 0);
}

int SdlInput::FingerFor(int64_t touchId, int64_t fingerId, bool create) {
    const auto key = std::make_pair(touchId, fingerId);
    if (auto it = m_fingers.find(key); it != m_fingers.end()) return it->second;
    if (!create) return -1;
    // The lowest free id, so ids stay small and a finger lifted and put down again gets the same one.
    int id = kFirstScreenFinger;
    // With ids 2 and 4 in use, the next finger gets 3.
    while (std::any_of(m_fingers.begin(), m_fingers.end(), [id](const auto& f) { return f.second == id; }))
        ++id;
    m_fingers[key] = id;
    return id;
}

bool SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as shares of the window with y downwards, so they need
            // the drawable size only.
            const Vec2 p{e.tfinger.x * m_drawable.x, (1.0f - e.tfinger.y) * m_drawable.y};
            const int id = FingerFor(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return true;  // a move or end of a finger we never saw begin
            if (e.type == SDL_FINGERDOWN) {
                m_input.InjectTouchBegan(id, p);
            } else if (e.type == SDL_FINGERMOTION) {
                m_input.InjectTouchMoved(id, p);
            } else {
                m_input.InjectTouchEnded(id, p);
                m_fingers.erase({e.tfinger.touchId, e.tfinger.fingerId});
            }
            return true;
        }
        case SDL_MOUSEBUTTONDOWN: {
            // While one mouse gesture runs, further presses are ignored, so it keeps its fingers
            // until its own release.
            if (e.button.which == SDL_TOUCH_MOUSEID || m_mouse != Mouse::Up) return true;
            const Vec2 p = MousePixels(e.button.x, e.button.y);
            m_input.InjectPointer(p);
            const bool ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
            if (e.button.button == SDL_BUTTON_RIGHT || (e.button.button == SDL_BUTTON_LEFT && ctrl)) {
                m_mouse = Mouse::Pinch;
                m_pinchCentre = p;
                m_input.InjectTouchBegan(kMouseFinger, PinchFinger(p, 1));
                m_input.InjectTouchBegan(kPinchFinger, PinchFinger(p, -1));
            } else if (e.button.button == SDL_BUTTON_LEFT) {
                m_mouse = Mouse::Finger;
                m_input.InjectTouchBegan(kMouseFinger, p);
            }
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            const Vec2 p = MousePixels(e.motion.x, e.motion.y);
            m_input.InjectPointer(p);
            if (m_mouse == Mouse::Finger) m_input.InjectTouchMoved(kMouseFinger, p);
            if (m_mouse == Mouse::Pinch) {
                m_input.InjectTouchMoved(kMouseFinger, PinchFinger(p, 1));
                m_input.InjectTouchMoved(kPinchFinger, PinchFinger(p, -1));
            }
            return true;
        }
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            const Vec2 p = MousePixels(e.button.x, e.button.y);
            m_input.InjectPointer(p);
            if (m_mouse == Mouse::Finger && e.button.button == SDL_BUTTON_LEFT) {
                m_input.InjectTouchEnded(kMouseFinger, p);
                m_mouse = Mouse::Up;
            } else if (m_mouse == Mouse::Pinch &&
                       (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_LEFT)) {
                m_input.InjectTouchEnded(kMouseFinger, PinchFinger(p, 1));
                m_input.InjectTouchEnded(kPinchFinger, PinchFinger(p, -1));
                m_mouse = Mouse::Up;
            }
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            float notches = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            // The game's wheel value moves the camera away; a turn up brings it closer, as in map apps.
            m_input.InjectWheel(-notches * kWheelPerNotch);
            return true;
        }
        default:
            return false;
    }
}

// Fingers still on the screen are forgotten: their later moves find no id and are swallowed until
// they press anew. A mouse button still held is treated alike, as its release then finds the state
// Up.
void SdlInput::CancelAll() {
    for (const auto& [key, id] : m_fingers) m_input.InjectTouchCanceled(id);
    m_fingers.clear();
    if (m_mouse != Mouse::Up) m_input.InjectTouchCanceled(kMouseFinger);
    if (m_mouse == Mouse::Pinch) m_input.InjectTouchCanceled(kPinchFinger);
    m_mouse = Mouse::Up;
}

}  // namespace vb
