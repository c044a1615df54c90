#include "game/TimeAntiCheat.h"

#include <cmath>

#include "log/Log.h"
#include "prefs/PrefStore.h"

namespace vb {

TimeAntiCheat& TimeAntiCheat::Instance() {
    return World::Current().Service<TimeAntiCheat>();
}

void TimeAntiCheat::SetDeviceClock(DeviceClock clock, DeviceClock utc) {
    if (clock) {
        m_device = std::move(clock);
        m_utc = std::move(utc);
    } else {
        m_device = SystemLocalNow;
        m_utc = SystemUtcNow;
    }
    if (m_anchored) {
        // Keep the trusted time where it stood: the new clock may only move it forward.
        const Reading r = Read();
        if (r.utc + m_offset < m_lastUtc) m_offset = m_lastUtc - r.utc;
    }
}

TimeAntiCheat::Reading TimeAntiCheat::Read() const {
    const DateTime local = m_device();
    return {local, m_utc ? m_utc() : local};
}

// The first reading of a run continues from the last trusted time of the previous run.
void TimeAntiCheat::Anchor() {
    m_anchored = true;
    const Reading device = Read();
    m_lastUtc = device.utc;
    PrefStore& store = PrefStore::Instance();
    // Saves from before the UTC key compare local times.
    const bool utc = store.HasKey(kLastTrustedUtcKey);
    const char* key = utc ? kLastTrustedUtcKey : kLastTrustedKey;
    if (!store.HasKey(key)) return;
    const std::string text = store.GetString(key);
    const auto stored = ParseDateTime(text);
    if (!stored) {
        LogWarning("time", "stored trusted time '{}' is not a date-time; ignored", text);
        return;
    }
    const DateTime deviceThen = utc ? device.utc : device.local;
    if (*stored > deviceThen) {
        m_offset = *stored - deviceThen;
        m_lastUtc = device.utc + m_offset;
        LogWarning("time", "device clock is {:.0f} s behind the last trusted time; holding trusted time",
                   std::chrono::duration<double>(m_offset).count());
    }
}

DateTime TimeAntiCheat::TimeNow() {
    if (!m_anchored) Anchor();
    const Reading device = Read();
    DateTime trustedUtc = device.utc + m_offset;
    if (trustedUtc < m_lastUtc) {
        // The device clock went back during the run: re-anchor so the trusted time stands still, then runs
        // on.
        m_offset += m_lastUtc - trustedUtc;
        LogWarning("time", "device clock set back by {:.1f} s; trusted time held",
                   std::chrono::duration<double>(m_lastUtc - trustedUtc).count());
        trustedUtc = m_lastUtc;
    }
    m_lastUtc = trustedUtc;
    const DateTime now = device.local + m_offset;
    // Whole seconds are what is stored, so the store only sees a write when that second changes.
    const auto second = std::chrono::floor<std::chrono::seconds>(trustedUtc);
    PrefStore& store = PrefStore::Instance();
    if (second != m_lastStored || !store.HasKey(kLastTrustedKey) || !store.HasKey(kLastTrustedUtcKey)) {
        store.SetString(kLastTrustedKey, FormatDateTime(now));
        store.SetString(kLastTrustedUtcKey, FormatDateTime(trustedUtc));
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
