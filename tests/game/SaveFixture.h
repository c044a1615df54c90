#pragma once
// Test helpers: a run of the game on a temporary save folder (a fresh World with its store open).
#include <filesystem>
#include <memory>
#include <string>

#include "game/DateTime.h"
#include "game/TimeAntiCheat.h"
#include "prefs/PrefStore.h"
#include "scene/World.h"
#include "tests/common/TempFolder.h"

namespace vb::test {

// A device clock the test moves by hand; `now` is local time, `utcOffset` how far it runs ahead of UTC.
struct FakeClock {
    DateTime now = MakeDateTime(2026, 12, 23, 10, 0, 0);
    double utcOffset = 0;
    void Advance(double seconds) { now = AddSeconds(now, seconds); }
    // The zone's offset changes (summer time ends: -3600): the local reading jumps, the moment does not.
    void ShiftZone(double seconds) {
        Advance(seconds);
        utcOffset += seconds;
    }
    TimeAntiCheat::DeviceClock Fn() {
        return [this] { return now; };
    }
    TimeAntiCheat::DeviceClock Utc() {
        return [this] { return AddSeconds(now, -utcOffset); };
    }
};

// One run of the game: a World, its store opened on `folder` (in memory when empty), the fake clock.
class GameRun {
public:
    explicit GameRun(const std::filesystem::path& folder = {}, FakeClock* clock = nullptr)
        : m_world(std::make_unique<World>()) {
        if (!folder.empty()) PrefStore::Instance().Open(folder);
        if (clock) TimeAntiCheat::Instance().SetDeviceClock(clock->Fn());
    }
    World& world() { return *m_world; }

private:
    std::unique_ptr<World> m_world;
};

}  // namespace vb::test
