#pragma once
// The touches, pointer and mouse wheel of the running game as the frame sees them.
//
// The platform (or a test) reports events as they come with the Inject calls; they are queued and applied
// at the input step of the next frame, so every component sees the same touches for the whole frame and
// each phase lasts exactly one frame: Began, then Moved or Stationary each frame, then Ended or Canceled,
// after which the touch is gone. A touch that begins and ends between two frames still shows Began for
// one frame and Ended in the next, so no tap is lost.
//
// Positions are screen pixels, origin bottom-left, y up. The desktop maps the mouse to finger 0.
//
// The widgets claim the touches that land on them; the playing field reads FieldTouches(), which leaves
// claimed touches out, so a press on a button never reaches the city behind it.
#include <cstdint>
#include <span>
#include <vector>

#include "math/Math.h"
#include "scene/World.h"

namespace vb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};
    Vec2 deltaPosition{0};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
    bool claimed = false;  // taken by a widget
};

class Input : public WorldService, public WorldSystem {
public:
    Input();
    ~Input() override;

    static Input& Get() { return World::Current().Service<Input>(); }

    // All touches of this frame, in the order they began.
    int TouchCount() const { return static_cast<int>(m_touches.size()); }
    // Out of range: a canceled touch with finger id -1.
    const Touch& GetTouch(int index) const;
    std::span<const Touch> Touches() const { return m_touches; }
    const Touch* FindTouch(int fingerId) const;

    // The touches that no widget claimed: what the playing field and its camera read.
    int FieldTouchCount() const;
    const Touch& GetFieldTouch(int index) const;

    // The first touch's position while a finger is down, else where the mouse was last seen.
    Vec2 PointerPosition() const;
    // Wheel movement during the last frame (positive: away from the player).
    float MouseWheelDelta() const { return m_wheel; }

    // Marks a touch as taken by a widget for the rest of its life.
    void Claim(int fingerId);
    bool IsClaimed(int fingerId) const;

    // Events from the platform or a test, applied at the next input step.
    void InjectTouchBegan(int fingerId, Vec2 position);
    void InjectTouchMoved(int fingerId, Vec2 position);
    void InjectTouchEnded(int fingerId, Vec2 position);
    void InjectTouchEnded(int fingerId);  // where it last was
    void InjectTouchCanceled(int fingerId);
    void InjectPointer(Vec2 position);
    void InjectWheel(float delta);

    // The input step of the frame; the world calls it. Tools without a frame loop may call it directly.
    void OnInput() override;

private:
    enum class EventKind : uint8_t { Began, Moved, Ended, Canceled };
    struct Event {
        EventKind kind;
        int fingerId;
        Vec2 position;
        bool hasPosition;
    };

    Touch* Find(int fingerId);
    // False when the event must wait for the next frame.
    bool Apply(const Event& e);

    World* m_world;
    std::vector<Touch> m_touches;
    std::vector<Event> m_queue;
    std::vector<Event> m_deferred;
    std::vector<int> m_waiting;  // fingers with an event held back this frame; their later events wait too
    Vec2 m_pointer{0};
    Vec2 m_pendingPointer{0};
    bool m_pointerMoved = false;
    float m_wheel = 0;
    float m_pendingWheel = 0;
};

}  // namespace vb
