#include "services/VibroProc.h"

#include "log/Log.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "services/Vibro.h"

namespace vb {

VibroProc* VibroProc::Instance() {
    World* world = World::CurrentOrNull();
    return world ? world->GetInstance<VibroProc>() : nullptr;
}

void VibroProc::OnCreated() {
    GetWorld().SetInstance(this);
}

void VibroProc::OnDestroyed() {
    GetWorld().ClearInstance(this);
}

// A switched-off player ends its pattern, so the next StartVibro starts afresh.
void VibroProc::OnDisabled() {
    StopVibro();
}

void VibroProc::StartVibro(std::vector<int> mask, int repeats, bool isNew) {
    m_mask = std::move(mask);
    m_repeat = repeats;
    if (!isNew && m_isVibrate) return;
    StopVibro();
    m_sequence = StartCoroutine(Vibrate());
}

void VibroProc::StopVibro() {
    StopCoroutine(m_sequence);
    m_sequence = {};
    m_isVibrate = false;
}

void VibroProc::Step(int step) {
    switch (step) {
        case 1:
            Vibro::Light();
            break;
        case 2:
            Vibro::Medium();
            break;
        case 3:
            Vibro::Heavy();
            break;
        default:
            break;  // a pause
    }
}

Task VibroProc::Vibrate() {
    // The pattern is read once: a later StartVibro without isNew does not change it.
    const std::vector<int> mask = m_mask;
    const int repeats = m_repeat;
    m_isVibrate = true;
    if (mask.empty()) {
        LogWarning("haptics", "vibration pattern on '{}' is empty", Object().Path());
        m_isVibrate = false;
        co_return;
    }
    const float period = static_cast<float>(mask[0]) / 1000.0f;
    float timer = period;  // so the first step fires in the first frame
    size_t i = 1;
    int passes = 0;
    for (;;) {
        if (i >= mask.size()) {
            m_isVibrate = false;
            co_return;
        }
        timer += GetWorld().Time().deltaTime();
        if (timer > period) {
            timer = 0;
            Step(mask[i]);
            ++i;
            // At the end of a pass: go round again, or stay at the end so the next frame finishes.
            if (i == mask.size() && (repeats == 0 || ++passes < repeats)) i = 1;
        }
        co_await NextFrame{};
    }
}

}  // namespace vb
