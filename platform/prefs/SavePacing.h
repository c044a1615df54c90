#pragma once
// Commits by wall time while the game runs faster than real time. A fast-forwarded hour asks the store to
// save thousands of times (every coin, every brick count); committing each one would make the run wait for
// the disk. While pacing is on, a save commits only when `interval` wall seconds have passed since the last
// commit; the writes in between stay in the store (reads see them) and go with the next commit. Pending
// writes are committed by Tick() once their time has come, and always when pacing ends (the end of the run,
// a quit, a stop signal). A kill loses at most what was written since the last commit.
#include <chrono>

namespace vb {

class PrefStore;

class SavePacing {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr double kDefaultInterval = 0.25;  // wall seconds: a few commits a wall second

    explicit SavePacing(PrefStore& store, double interval = kDefaultInterval);
    // Ends pacing and commits whatever is pending.
    ~SavePacing();
    SavePacing(const SavePacing&) = delete;
    SavePacing& operator=(const SavePacing&) = delete;

    // Once a frame: commits pending writes when the interval has passed.
    void Tick();
    int Commits() const { return m_commits; }

private:
    bool Due();  // whether a save may commit now; counts it when it may

    PrefStore& m_store;
    Clock::duration m_interval;
    Clock::time_point m_lastCommit;
    int m_commits = 0;
};

}  // namespace vb
