#pragma once
// Test helpers: a temporary save folder, and a run of the game on it (a fresh World with its store open).
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "game/DateTime.h"
#include "game/TimeAntiCheat.h"
#include "prefs/PrefStore.h"
#include "scene/World.h"

namespace vb::test {

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("voxburg-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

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
