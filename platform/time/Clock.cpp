#include "time/Clock.h"

#include <algorithm>

namespace vb {
namespace {
// A frame never owes more physics steps than this, so a long stall does not spiral.
constexpr int kMaxFixedStepsPerFrame = 8;
}

void Clock::BeginFrame(float unscaledDt) {
    unscaledDt = std::max(0.0f, unscaledDt);
    ++m_frame;
    m_unscaledDeltaTime = unscaledDt;
    m_unscaledTime += unscaledDt;
    m_deltaTime = unscaledDt * m_timeScale;
    m_time += m_deltaTime;
    m_fixedAccumulator += m_deltaTime;
}

double Clock::realtimeSinceStartup() const { return m_realtimeSource ? m_realtimeSource() : m_unscaledTime; }

int Clock::TakeFixedSteps() {
    if (m_fixedDeltaTime <= 0) return 0;
    int steps = static_cast<int>(m_fixedAccumulator / m_fixedDeltaTime);
    m_fixedAccumulator -= steps * static_cast<double>(m_fixedDeltaTime);
    if (steps > kMaxFixedStepsPerFrame) {
        steps = kMaxFixedStepsPerFrame;
        m_fixedAccumulator = 0;
    }
    return steps;
}

}  // namespace vb
