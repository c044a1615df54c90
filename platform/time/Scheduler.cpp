/*
 * Resumes suspended coroutines when their waits fall due and runs delayed or repeating callbacks
 * on game time. A wait records its wake condition in the sequence's shared state, and the frame
 * steps compare that state with the clock they are given. Each frame step first stores its clock,
 * because waits and callback delays are measured from the stored one. Stopping or cancelling sets
 * a flag, and the object is erased later, when no loop or running coroutine still needs it. Owners
 * are held as a plain pointer for matching plus a life token that tells when they are gone.
 */
#include "time/Scheduler.h"

#include <algorithm>

#include "log/Log.h"
#include "scene/Component.h"

namespace vb {
namespace {
// One copy per thread, so the clock must be set on the thread that runs the sequences.
thread_local SequenceClock g_clock;
}

const SequenceClock& CurrentSequenceClock() { return g_clock; }
void Scheduler::SetClock(const SequenceClock& clock) { g_clock = clock; }

// Returning normally takes the coroutine to its final suspend, so a sequence awaiting this one
// continues as if it had ended.
void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        LogError("scene", "timed sequence stopped by an exception: {}", e.what());
    } catch (...) {
        LogError("scene", "timed sequence stopped by an unknown exception");
    }
}

Scheduler::~Scheduler() {
    for (auto& s : m_sequences)
        if (s->root) s->root.destroy();
}

// The sequence is stored before its first resume, so its body can already find and stop itself. An
// empty task yields the invalid handle 0.
SequenceHandle Scheduler::Start(const Component* owner, Task task) {
    if (!task.Valid()) return {};
    auto seq = std::make_unique<Sequence>();
    seq->id = m_nextId++;
    seq->owner = owner;
    if (owner) seq->ownerLife = owner->LifeToken();
    seq->root = task.Release();
    // Waits write their wake condition through this pointer, so it must be set before the first
    // resume.
    seq->root.promise().state = &seq->state;
    seq->state.leaf = seq->root;
    Sequence& s = *seq;
    m_sequences.push_back(std::move(seq));
    Resume(s);
    // Copied out first, since the sweep may free s.
    const SequenceHandle h{s.id};
    if (s.state.done) Sweep();
    return h;
}

void Scheduler::Resume(Sequence& s) {
    ++m_resumeDepth;
    s.state.leaf.resume();
    --m_resumeDepth;
}

void Scheduler::Stop(SequenceHandle h) {
    for (auto& s : m_sequences)
        if (s->id == h.id) s->stopped = true;
    Sweep();
}

void Scheduler::StopAll(const Component* owner) {
    for (auto& s : m_sequences)
        if (s->owner == owner) s->stopped = true;
    Sweep();
}

bool Scheduler::IsRunning(SequenceHandle h) const {
    return h.Valid() && std::any_of(m_sequences.begin(), m_sequences.end(), [&](const auto& s) {
               return s->id == h.id && !s->stopped && !s->state.done;
           });
}

size_t Scheduler::RunningCount() const {
    return static_cast<size_t>(std::count_if(m_sequences.begin(), m_sequences.end(),
                                             [](const auto& s) { return !s->stopped && !s->state.done; }));
}

// Frames of ended or stopped sequences are freed only when no sequence is running, so a sequence may
// stop itself (or another) safely.
void Scheduler::Sweep() {
    // Destroying a coroutine that is still executing is undefined, so the sweep is left to a later
    // call at depth zero.
    if (m_resumeDepth > 0) return;
    std::erase_if(m_sequences, [](const std::unique_ptr<Sequence>& s) {
        // Without an owner the token is empty and reads as expired, hence the pointer test first.
        const bool ownerGone = s->owner && s->ownerLife.expired();
        if (!(s->stopped || s->state.done || ownerGone)) return false;
        if (s->root) s->root.destroy();
        return true;
    });
}

bool Scheduler::Due(const Sequence& s, const SequenceClock& clock) const {
    if (s.stopped || s.state.done || (s.owner && s.ownerLife.expired())) return false;
    // Every wait lasts at least until the next frame.
    if (clock.frame <= s.state.wakeFrame) return false;
    switch (s.state.wake) {
        case WakeKind::GameTime: return clock.gameTime >= s.state.wakeAt;
        case WakeKind::RealTime: return clock.realTime >= s.state.wakeAt;
        case WakeKind::NextFrame: return true;
        case WakeKind::EndOfFrame: return false;
    }
    return false;
}

void Scheduler::ResumeTimed(const SequenceClock& clock) {
    g_clock = clock;
    // Sequences started while resuming wait for a later frame, so the count is fixed up front.
    const size_t n = m_sequences.size();
    for (size_t i = 0; i < n; ++i) {
        Sequence& s = *m_sequences[i];
        if (Due(s, clock)) Resume(s);
    }
    Sweep();
}

void Scheduler::ResumeEndOfFrame(const SequenceClock& clock) {
    g_clock = clock;
    const size_t n = m_sequences.size();
    for (size_t i = 0; i < n; ++i) {
        Sequence& s = *m_sequences[i];
        const bool alive = !s.stopped && !s.state.done && !(s.owner && s.ownerLife.expired());
        // No frame check here: a sequence that began this wait earlier in the frame resumes in the
        // same frame.
        if (alive && s.state.wake == WakeKind::EndOfFrame) Resume(s);
    }
    Sweep();
}

void Scheduler::Invoke(const Component* owner, std::string name, double delay, double rate,
                       std::function<void()> fn) {
    if (!fn) return;
    auto call = std::make_unique<Call>();
    call->order = m_nextOrder++;
    call->owner = owner;
    if (owner) call->ownerLife = owner->LifeToken();
    call->name = std::move(name);
    call->at = g_clock.gameTime + std::max(0.0, delay);
    call->rate = rate;
    call->fn = std::move(fn);
    m_calls.push_back(std::move(call));
}

// Only flags the calls, because RunInvokes may be holding pointers to them; it erases them at its
// end.
void Scheduler::CancelInvoke(const Component* owner, std::string_view name) {
    for (auto& c : m_calls)
        if (c->owner == owner && (name.empty() || c->name == name)) c->cancelled = true;
}

bool Scheduler::IsInvoking(const Component* owner, std::string_view name) const {
    return std::any_of(m_calls.begin(), m_calls.end(), [&](const auto& c) {
        return !c->cancelled && c->owner == owner && c->name == name;
    });
}

void Scheduler::RunInvokes(const SequenceClock& clock) {
    g_clock = clock;
    // Calls run in the order they fall due; a call scheduled now runs in a later frame at the earliest.
    std::vector<Call*> due;
    for (auto& c : m_calls) {
        const bool gone = c->owner && c->ownerLife.expired();
        if (!c->cancelled && !gone && c->at <= clock.gameTime) due.push_back(c.get());
    }
    std::sort(due.begin(), due.end(),
              [](const Call* a, const Call* b) { return a->at != b->at ? a->at < b->at : a->order < b->order; });
    for (Call* c : due) {
        // An earlier call in this pass may have cancelled this one or destroyed its owner.
        if (c->cancelled || (c->owner && c->ownerLife.expired())) continue;
        if (c->rate > 0) {
            c->at += c->rate;
            // With rate 0.5 and a call due at 1.0, a frame at 1.1 sets 1.5; a frame at 3.0 finds
            // 1.5 already past and sets 3.5.
            if (c->at <= clock.gameTime) c->at = clock.gameTime + c->rate;  // never a burst after a stall
        } else {
            // Flagged before it runs, so IsInvoking is already false for it inside fn.
            c->cancelled = true;
        }
        auto fn = c->fn;  // the call may cancel or add calls
        fn();
    }
    std::erase_if(m_calls, [](const std::unique_ptr<Call>& c) {
        return c->cancelled || (c->owner && c->ownerLife.expired());
    });
}

}  // namespace vb
