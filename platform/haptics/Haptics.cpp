/*
 * Gives each kind of pulse its length and strength and passes it to the backend, where the desktop
 * one logs it and keeps it in a bounded record.
 */
#include "haptics/Haptics.h"

#include "log/Log.h"

namespace vb {

std::string_view HapticKindName(HapticKind kind) {
    switch (kind) {
        case HapticKind::Light:
            return "light";
        case HapticKind::Medium:
            return "medium";
        case HapticKind::Heavy:
            return "heavy";
    }
    return "unknown";
}

void DesktopHaptics::Vibrate(const HapticPulse& pulse) {
    LogDebug("haptics", "vibrate {} ({} ms, amplitude {})", HapticKindName(pulse.kind), pulse.durationMs,
             pulse.amplitude);
    m_record.push_back(pulse);
    // Trimming after the push keeps the newest pulses: the 1025th drops the first.
    if (m_record.size() > kMaxRecord) m_record.pop_front();
}

Haptics::Haptics() : m_world(World::Current()), m_backend(std::make_unique<DesktopHaptics>()) {}

void Haptics::Pulse(HapticKind kind) {
    // SetBackend accepts null, which makes pulses do nothing.
    if (!m_enabled || !m_backend) return;
    HapticPulse p{kind, kLightMs, kLightAmplitude, m_world.Time().timeDouble()};
    if (kind == HapticKind::Medium) {
        p.durationMs = kMediumMs;
        p.amplitude = kMediumAmplitude;
    } else if (kind == HapticKind::Heavy) {
        p.durationMs = kHeavyMs;
        p.amplitude = kHeavyAmplitude;
    }
    m_backend->Vibrate(p);
}

}  // namespace vb
