#include "fx/Effect.h"

#include <algorithm>
#include <cmath>

#include "log/Log.h"
#include "scene/SceneObject.h"
#include "time/Clock.h"

namespace vb {
namespace {
// The single-precision pi of the easing curve; the end value sin(1 * 0.5 * pi) rounds to exactly 1.
constexpr float kEasePi = 3.1415927f;
// Duration of an effect whose constructor has not stored one.
constexpr float kNoDuration = -1.0f;
}  // namespace

Effect::Effect(float fxTime, bool _next) : m_next(_next), m_effectTime(fxTime) {}

void Effect::Begin(const Clock& clock) {
    m_clock = &clock;
    m_start = true;
    m_timeStart = clock.time();
    onStart();
}

float Effect::GetLifeTime() const {
    return m_start ? m_clock->time() - m_timeStart : 0.0f;
}

float Effect::GetCoeff() const {
    if (m_effectTime == kNoDuration) return 0.0f;
    // An effect of no duration lives a single frame; it lands on its end value instead of dividing by 0.
    if (m_effectTime <= 0.0f) return 1.0f;
    float t = std::clamp(GetLifeTime() / m_effectTime, 0.0f, 1.0f);
    return std::sin(t * 0.5f * kEasePi);
}

float Effect::TimeLeft() const {
    if (m_effectTime <= 0.0f) return 0.0f;
    return std::clamp(m_effectTime - GetLifeTime(), 0.0f, m_effectTime);
}

void Effect::SetTargetObj(SceneObject* go) {
    m_target = go;
    m_subTarget = nullptr;
}

void Effect::SetTargetObjName(std::string name) {
    m_targetObjName = std::move(name);
    m_subTarget = nullptr;
}

SceneObject* Effect::GetTargetObj() {
    SceneObject* t = m_target.get();
    if (m_targetObjName.empty() || !t) return t;
    if (SceneObject* cached = m_subTarget.get()) return cached;
    // Direct children only, first match in hierarchy order; a miss is retried on the next call.
    for (auto& child : t->Children()) {
        if (child->Name() == m_targetObjName) {
            m_subTarget = child.get();
            return child.get();
        }
    }
    WarnOnce(fmt::format("no child named \"{}\" under {}", m_targetObjName, t->Path()));
    return nullptr;
}

void Effect::WarnOnce(const std::string& text) {
    if (m_warned) return;
    m_warned = true;
    LogWarning("fx", "effect \"{}\": {}", fxName, text);
}

}  // namespace vb
