#pragma once
// Timed sequences: C++20 coroutines that a component starts and the world resumes.
//
//   Task Blink() {
//       co_await WaitSeconds{0.5f};   // game time (scaled)
//       co_await WaitRealtime{1.0f};  // real time (unscaled)
//       co_await NextFrame{};
//       co_await EndOfFrame{};
//       co_await OtherSequence();     // runs a nested sequence to its end
//   }
//
// A sequence runs synchronously up to its first wait when started, stops when its component's object is
// deactivated or destroyed, and can be stopped by its handle.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace vb {

enum class WakeKind : uint8_t { GameTime, RealTime, NextFrame, EndOfFrame };

// Shared by the root sequence and every nested one it awaits.
struct SequenceState {
    std::coroutine_handle<> leaf;  // innermost suspended coroutine: the one to resume
    WakeKind wake = WakeKind::NextFrame;
    double wakeAt = 0;       // for GameTime and RealTime
    uint64_t wakeFrame = 0;  // for NextFrame: resume at a frame after this one
    bool done = false;
};

// Hooks the waits use to read the clock; set by the world that runs the sequences.
struct SequenceClock {
    double gameTime = 0;
    double realTime = 0;
    uint64_t frame = 0;
};
const SequenceClock& CurrentSequenceClock();

class [[nodiscard]] Task {
public:
    struct promise_type {
        SequenceState* state = nullptr;
        std::coroutine_handle<> continuation;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                promise_type& p = h.promise();
                if (p.continuation) {
                    p.state->leaf = p.continuation;
                    return p.continuation;
                }
                p.state->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Task() = default;
    Task(Task&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    ~Task() { Reset(); }

    // Awaiting a task runs it as a nested sequence; the awaiter resumes when it ends.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        promise_type& p = m_handle.promise();
        p.state = parent.promise().state;
        p.continuation = parent;
        p.state->leaf = m_handle;
        return m_handle;
    }
    void await_resume() const noexcept {}

    std::coroutine_handle<promise_type> Release() { return std::exchange(m_handle, {}); }
    bool Valid() const { return static_cast<bool>(m_handle); }

private:
    explicit Task(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    std::coroutine_handle<promise_type> m_handle;
};

namespace detail {
inline void Suspend(std::coroutine_handle<Task::promise_type> h, WakeKind kind, double at) {
    SequenceState* s = h.promise().state;
    s->leaf = h;
    s->wake = kind;
    s->wakeAt = at;
    s->wakeFrame = CurrentSequenceClock().frame;
}
}  // namespace detail

// Waits this many seconds of game time (affected by the time scale).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
        detail::Suspend(h, WakeKind::GameTime, CurrentSequenceClock().gameTime + seconds);
    }
    void await_resume() const noexcept {}
};

// Waits this many seconds of real time (not affected by the time scale).
struct WaitRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
        detail::Suspend(h, WakeKind::RealTime, CurrentSequenceClock().realTime + seconds);
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
        detail::Suspend(h, WakeKind::NextFrame, 0);
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
        detail::Suspend(h, WakeKind::EndOfFrame, 0);
    }
    void await_resume() const noexcept {}
};

}  // namespace vb
