#pragma once
// Named delayed and repeating calls, and the timed sequences of components.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "time/Coroutine.h"

namespace vb {

class Component;

struct SequenceHandle {
    uint64_t id = 0;
    bool Valid() const { return id != 0; }
    friend bool operator==(SequenceHandle, SequenceHandle) = default;
};

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Runs the task up to its first wait; the handle stays valid until it ends or is stopped.
    SequenceHandle Start(const Component* owner, Task task);
    void Stop(SequenceHandle h);
    void StopAll(const Component* owner);
    bool IsRunning(SequenceHandle h) const;
    size_t RunningCount() const;

    // Calls fn after `delay` seconds of game time, then every `rate` seconds when rate > 0.
    void Invoke(const Component* owner, std::string name, double delay, double rate, std::function<void()> fn);
    // Cancels the calls of that name (all of the owner's calls when name is empty).
    void CancelInvoke(const Component* owner, std::string_view name = {});
    bool IsInvoking(const Component* owner, std::string_view name) const;

    // The clock the waits read; the world sets it at the start of every frame.
    static void SetClock(const SequenceClock& clock);

    // Frame steps, in the order the world calls them.
    void ResumeTimed(const SequenceClock& clock);
    void RunInvokes(const SequenceClock& clock);
    void ResumeEndOfFrame(const SequenceClock& clock);

private:
    struct Sequence {
        uint64_t id;
        const Component* owner;
        std::weak_ptr<const int> ownerLife;
        SequenceState state;
        std::coroutine_handle<Task::promise_type> root;
        bool stopped = false;
    };
    struct Call {
        uint64_t order;
        const Component* owner;
        std::weak_ptr<const int> ownerLife;
        std::string name;
        double at;
        double rate;
        std::function<void()> fn;
        bool cancelled = false;
    };

    void Resume(Sequence& s);
    void Sweep();
    bool Due(const Sequence& s, const SequenceClock& clock) const;

    std::vector<std::unique_ptr<Sequence>> m_sequences;
    std::vector<std::unique_ptr<Call>> m_calls;
    uint64_t m_nextId = 1;
    uint64_t m_nextOrder = 1;
    int m_resumeDepth = 0;
};

}  // namespace vb
