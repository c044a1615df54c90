#include "game/TimeAntiCheat.h"

#include <cmath>

#include "log/Log.h"
#include "prefs/PrefStore.h"

namespace vb {

TimeAntiCheat& TimeAntiCheat::Instance() {
    return World::Current().Service<TimeAntiCheat>();
}

void TimeAntiCheat::SetDeviceClock(DeviceClock clock) {
    m_device = clock ? std::move(clock) : DeviceClock(SystemLocalNow);
    if (m_anchored) {
        // Keep the trusted time where it stood: the new clock may only move it forward.
        const DateTime device = m_device();
        m_offset = device + m_offset < m_last ? m_last - device : m_offset;
    }
}

// The first reading of a run continues from the last trusted time of the previous run.
void TimeAntiCheat::Anchor() {
    m_anchored = true;
    const DateTime device = m_device();
    m_last = device;
    PrefStore& store = PrefStore::Instance();
    if (store.HasKey(kLastTrustedKey)) {
        const std::string text = store.GetString(kLastTrustedKey);
        if (const auto stored = ParseDateTime(text)) {
            if (*stored > device) {
                m_offset = *stored - device;
                m_last = *stored;
                LogWarning("time",
                           "device clock is {:.0f} s behind the last trusted time; holding trusted time",
                           std::chrono::duration<double>(m_offset).count());
            }
        } else {
            LogWarning("time", "stored trusted time '{}' is not a date-time; ignored", text);
        }
    }
}

DateTime TimeAntiCheat::TimeNow() {
    if (!m_anchored) Anchor();
    DateTime now = m_device() + m_offset;
    if (now < m_last) {
        // The device clock went back during the run: re-anchor so the trusted time stands still, then runs
        // on.
        m_offset += m_last - now;
        LogWarning("time", "device clock set back by {:.1f} s; trusted time held",
                   std::chrono::duration<double>(m_last - now).count());
        now = m_last;
    }
    m_last = now;
    // Whole seconds are what is stored, so the store only sees a write when that second changes.
    const auto second = std::chrono::floor<std::chrono::seconds>(now);
    PrefStore& store = PrefStore::Instance();
    if (second != m_lastStored || !store.HasKey(kLastTrustedKey)) {
        store.SetString(kLastTrustedKey, FormatDateTime(now));
        m_lastStored = second;
    }
    return now;
}

double TimeAntiCheat::OffsetSeconds() {
    if (!m_anchored) Anchor();
    return std::chrono::duration<double>(m_offset).count();
}

std::string TimeAntiCheat::Status() {
    const double behind = OffsetSeconds();
    if (behind <= 0) return "clock ok";
    return fmt::format("clock behind by {:.0f} s", std::ceil(behind));
}

}  // namespace vb
