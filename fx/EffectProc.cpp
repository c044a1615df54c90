#include "fx/EffectProc.h"

#include "log/Log.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "scenefile/ComponentRegistry.h"

namespace vb {

EffectProc& EffectProc::GetProc(SceneObject& obj) {
    if (auto* proc = obj.GetComponent<EffectProc>()) return *proc;
    return obj.AddComponent<EffectProc>();
}

void EffectProc::Append(std::unique_ptr<Effect> fx) {
    if (!fx) {
        LogWarning("fx", "null effect added to the runner of {}", Object().Path());
        return;
    }
    fx->SetTargetObj(&Object());
    listEffects.push_back(std::move(fx));
    SetUpdateIdle(false);
}

void EffectProc::ClearEffects() {
    if (m_stepping && m_stepIndex < listEffects.size()) m_parked = std::move(listEffects[m_stepIndex]);
    listEffects.clear();
    ++m_clears;
    if (!m_stepping) SetUpdateIdle(true);
}

float EffectProc::TotalTimeToEnd() const {
    float total = 0;
    for (auto& fx : listEffects) total += fx->TimeLeft();
    return total;
}

void EffectProc::UpdateEffects() {
    if (m_stepping) return;  // an effect's step asked for another queue step: one per frame is enough
    const Clock& clock = GetWorld().Time();
    m_stepping = true;
    size_t i = 0;
    while (i < listEffects.size()) {
        Effect* fx = listEffects[i].get();
        m_stepIndex = i;
        const unsigned clears = m_clears;
        if (!fx->IsStarted()) fx->Begin(clock);
        // Cleared from inside the effect: it is not stepped again, and what was queued since waits.
        if (clears != m_clears) break;
        fx->Update();
        if (clears != m_clears) break;
        if (fx->IsEnd()) {
            // The effect behind it now stands at index i and starts in this same frame.
            listEffects.erase(listEffects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!fx->IsNext()) break;
        ++i;
    }
    m_stepping = false;
    m_parked.reset();
    SetUpdateIdle(listEffects.empty());
}

void RegisterFxComponents() {
    ComponentRegistry::Instance().Register<EffectProc>();
}

}  // namespace vb
