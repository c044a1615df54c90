#pragma once
// The clock guard: the current local date and time for everything time-based in the game (timers, the
// day count, the focus-loss moment). The trusted time never runs backwards, within a run or from one run
// to the next, when the device clock is set back: the last trusted time is kept in the save, and the
// offset to the device clock is raised to cover the gap (never lowered below zero). A clock set forward is
// taken as it is: without a time server there is no way to tell it from real time passing.
//
// The guard watches the clock in UTC, so the local hour that repeats when summer time ends is not taken
// for a clock set back: local readings follow the zone, the trusted moment runs on.
#include <functional>
#include <string>

#include "game/DateTime.h"
#include "scene/World.h"

namespace vb {

class TimeAntiCheat : public WorldService {
public:
    static TimeAntiCheat& Instance();

    // The keys under which the last trusted time is kept: as local time, and the same moment in UTC.
    static constexpr const char* kLastTrustedKey = "time_guard_last";
    static constexpr const char* kLastTrustedUtcKey = "time_guard_last_utc";

    using DeviceClock = std::function<DateTime()>;
    // Replaces the device clock (tests, the headless runner's simulated clock): its local reading and the
    // same moment in UTC. Without a UTC reading the zone is taken as fixed. The offset is re-anchored.
    void SetDeviceClock(DeviceClock clock, DeviceClock utc = {});

    DateTime TimeNow();
    // How far the trusted time runs ahead of the device clock, in seconds (0 when they agree).
    double OffsetSeconds();
    // "clock ok", or how far the device clock was found behind.
    std::string Status();

private:
    struct Reading {
        DateTime local, utc;
    };
    Reading Read() const;
    void Anchor();

    DeviceClock m_device = SystemLocalNow;
    DeviceClock m_utc = SystemUtcNow;  // empty: the zone is fixed, UTC moves as the local reading
    bool m_anchored = false;
    DateTime::duration m_offset{0};
    DateTime m_lastUtc{};  // the last trusted moment, in UTC
    std::chrono::local_seconds m_lastStored{};
};

}  // namespace vb
