/*
 * Turns queued input events into a list of touches that changes phase once per input step. The
 * Inject calls only store; OnInput drops finished touches, resets the rest, then replays held-back
 * events followed by new ones through Apply. When Apply refuses an event, it and the same finger's
 * later events wait for the next step, which keeps their order.
 */
#include "input/Input.h"

#include <algorithm>

namespace vb {

// The world is remembered so that the destructor leaves the one joined here, whatever is current
// by then.
Input::Input() : m_world(&World::Current()) {
    m_world->AddSystem(this);
}

Input::~Input() {
    m_world->RemoveSystem(this);
}

namespace {
// Returned by reference, so it has to outlive the calls that hand it out.
const Touch kNoTouch{-1, Vec2(0), Vec2(0), TouchPhase::Canceled, false};
}

const Touch& Input::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) return kNoTouch;
    return m_touches[static_cast<size_t>(index)];
}

const Touch* Input::FindTouch(int fingerId) const {
    for (const Touch& t : m_touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

Touch* Input::Find(int fingerId) {
    return const_cast<Touch*>(std::as_const(*this).FindTouch(fingerId));
}

int Input::FieldTouchCount() const {
    return static_cast<int>(
        std::count_if(m_touches.begin(), m_touches.end(), [](const Touch& t) { return !t.claimed; }));
}

const Touch& Input::GetFieldTouch(int index) const {
    // The index counts down on unclaimed touches only: with the first of three claimed, index 1
    // skips the second and returns the third. A negative index never matches.
    for (const Touch& t : m_touches)
        if (!t.claimed && index-- == 0) return t;
    return kNoTouch;
}

Vec2 Input::PointerPosition() const {
    return m_touches.empty() ? m_pointer : m_touches.front().position;
}

void Input::Claim(int fingerId) {
    if (Touch* t = Find(fingerId)) t->claimed = true;
}

bool Input::IsClaimed(int fingerId) const {
    const Touch* t = FindTouch(fingerId);
    return t && t->claimed;
}

void Input::InjectTouchBegan(int fingerId, Vec2 position) {
    m_queue.push_back({EventKind::Began, fingerId, position, true});
}
void Input::InjectTouchMoved(int fingerId, Vec2 position) {
    m_queue.push_back({EventKind::Moved, fingerId, position, true});
}
void Input::InjectTouchEnded(int fingerId, Vec2 position) {
    m_queue.push_back({EventKind::Ended, fingerId, position, true});
}
void Input::InjectTouchEnded(int fingerId) {
    // The position is a filler; the false flag makes Apply keep the touch where it was.
    m_queue.push_back({EventKind::Ended, fingerId, Vec2(0), false});
}
void Input::InjectTouchCanceled(int fingerId) {
    m_queue.push_back({EventKind::Canceled, fingerId, Vec2(0), false});
}

void Input::InjectPointer(Vec2 position) {
    m_pendingPointer = position;
    m_pointerMoved = true;
}

void Input::InjectWheel(float delta) {
    // Wheel steps add up until the next input step, whereas for the pointer only the last position
    // counts.
    m_pendingWheel += delta;
}

namespace {
bool IsOver(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}
}  // namespace

bool Input::Apply(const Event& e) {
    Touch* t = Find(e.fingerId);
    switch (e.kind) {
        case EventKind::Began:
            if (t && !IsOver(t->phase)) {
                // The platform lost this finger's end (it happens on real screens): the old touch is
                // canceled now and the new one begins next frame.
                t->phase = TouchPhase::Canceled;
                t->deltaPosition = Vec2(0);
                return false;
            }
            if (t) return false;  // it ended this frame; a finger id is reused only after that shows
            m_touches.push_back({e.fingerId, e.position, Vec2(0), TouchPhase::Began, false});
            return true;
        case EventKind::Moved:
            if (!t || IsOver(t->phase)) return true;  // a stray move: nothing to move
            // A touch that moves in its first frame takes the new position but keeps Began and a
            // zero delta.
            if (t->phase != TouchPhase::Began) {
                // Several moves in one frame add up: x going from 10 to 13 to 18 gives a delta of
                // 8.
                t->deltaPosition += e.position - t->position;
                t->phase = TouchPhase::Moved;
            }
            t->position = e.position;
            return true;
        case EventKind::Ended:
        case EventKind::Canceled:
            if (!t || IsOver(t->phase)) return true;
            // By the next step OnInput has made the touch Stationary, so the same event then
            // passes.
            if (t->phase == TouchPhase::Began) return false;  // let Began be seen for a frame first
            if (e.hasPosition) {
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
            }
            t->phase = e.kind == EventKind::Ended ? TouchPhase::Ended : TouchPhase::Canceled;
            return true;
    }
    return true;
}

void Input::OnInput() {
    // Last frame's ended touches are gone; the others stand still until an event says otherwise.
    std::erase_if(m_touches, [](const Touch& t) { return IsOver(t.phase); });
    for (Touch& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0);
    }
    m_wheel = m_pendingWheel;
    m_pendingWheel = 0;
    if (m_pointerMoved) m_pointer = m_pendingPointer;
    m_pointerMoved = false;

    // Held-back events are older than the queued ones, so they are replayed first.
    std::vector<Event> events = std::move(m_deferred);
    m_deferred.clear();
    events.insert(events.end(), m_queue.begin(), m_queue.end());
    m_queue.clear();
    m_waiting.clear();
    for (const Event& e : events) {
        // For a quick double tap, Began shows in the first frame, Ended in the second and the new
        // Began in the third. Without the wait, the second Began would be applied in the first
        // frame and cancel the live touch.
        const bool waits = std::find(m_waiting.begin(), m_waiting.end(), e.fingerId) != m_waiting.end();
        if (waits || !Apply(e)) {
            m_deferred.push_back(e);
            if (!waits) m_waiting.push_back(e.fingerId);
        }
    }
}

}  // namespace vb
