// A kill of the game at any moment loses at most the save in progress.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "SaveFixture.h"
#include "prefs/PrefStore.h"
#include "prefs/SavePacing.h"

namespace vb {
namespace {
using test::GameRun;
using test::TempFolder;

constexpr int kRounds = 5;
constexpr const char* kKey = "counter";

// The child saves 1, 2, 3... and reports each value on the pipe once its save returned.
[[noreturn]] void WriteCounterForever(const std::filesystem::path& folder, int start, int reportFd) {
    World world;
    PrefStore& store = PrefStore::Instance();
    if (!store.Open(folder)) _exit(2);
    for (int v = start;; ++v) {
        store.SetInt(kKey, v);
        store.SetString("padding", std::string(static_cast<size_t>(v % 200), 'p'));
        if (!store.Save()) _exit(3);
        if (write(reportFd, &v, sizeof v) != sizeof v) _exit(4);
    }
}

// A writer in a child process: `body` gets the pipe's write end and never returns; the parent gets the
// child's pid and the read end, or -1 when no child could be started.
template <typename Body>
pid_t StartWriter(int& readFd, Body body) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        body(fds[1]);
    }
    close(fds[1]);
    readFd = fds[0];
    return child;
}

// Kills the writer and says whether it was still writing (not stopped on its own).
::testing::AssertionResult KillWriter(pid_t child) {
    if (kill(child, SIGKILL) != 0) return ::testing::AssertionFailure() << "cannot kill the writer";
    int status = 0;
    if (waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "the writer is lost";
    if (!WIFSIGNALED(status))
        return ::testing::AssertionFailure() << "the writer stopped on its own with " << WEXITSTATUS(status);
    return ::testing::AssertionSuccess();
}

TEST(PrefDurabilityTest, KilledWriterLeavesTheLastSavedValueOrTheOneBefore) {
    TempFolder dir;
    std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> killAfterMs(1, 60);
    int next = 1;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fd = -1;
        const pid_t child =
            StartWriter(fd, [&](int report) { WriteCounterForever(dir.Path(), next, report); });
        ASSERT_GE(child, 0);
        // Wait for the first save, then kill at a random moment.
        int reported = 0;
        ASSERT_EQ(read(fd, &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(rng)));
        ASSERT_TRUE(KillWriter(child));
        for (int v; read(fd, &v, sizeof v) == static_cast<ssize_t>(sizeof v);) reported = v;
        close(fd);

        GameRun run(dir.Path());
        PrefStore& store = PrefStore::Instance();
        ASSERT_TRUE(store.IsOnDisk()) << "the save did not reopen";
        const int stored = store.GetInt(kKey, -1);
        // The last reported save is durable; the kill may also have hit after the next one committed.
        EXPECT_TRUE(stored == reported || stored == reported + 1)
            << "stored " << stored << ", reported " << reported;
        next = stored + 1;
    }
}

// The child fast-forwards: it saves 1, 2, 3... as fast as it can with the commits paced by wall time, and
// reports a value on the pipe each time it was committed.
[[noreturn]] void WriteCounterPaced(const std::filesystem::path& folder, double interval, int reportFd) {
    World world;
    PrefStore& store = PrefStore::Instance();
    if (!store.Open(folder)) _exit(2);
    SavePacing pacing(store, interval);
    for (int v = 1;; ++v) {
        const int commits = pacing.Commits();
        store.SetInt(kKey, v);
        store.Save();
        pacing.Tick();
        if (pacing.Commits() != commits && write(reportFd, &v, sizeof v) != sizeof v) _exit(4);
    }
}

TEST(PrefDurabilityTest, FastForwardCommitsAFewTimesAWallSecondAndAKillKeepsTheLastCommit) {
    TempFolder dir;
    constexpr double kInterval = 0.1;
    constexpr int kRunMs = 700;
    int fd = -1;
    const pid_t child =
        StartWriter(fd, [&](int report) { WriteCounterPaced(dir.Path(), kInterval, report); });
    ASSERT_GE(child, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(kRunMs));
    ASSERT_TRUE(KillWriter(child));
    std::vector<int> committed;
    for (int v; read(fd, &v, sizeof v) == static_cast<ssize_t>(sizeof v);) committed.push_back(v);
    close(fd);
    ASSERT_FALSE(committed.empty()) << "nothing was committed in " << kRunMs << " ms";
    // At most one commit per interval, though thousands of saves were asked for.
    EXPECT_LE(committed.size(), static_cast<size_t>(kRunMs / 1000.0 / kInterval) + 1);
    EXPECT_GT(committed.back(), 100 * static_cast<int>(committed.size()));

    GameRun run(dir.Path());
    const int stored = PrefStore::Instance().GetInt(kKey, -1);
    // The last reported commit is durable; the kill may have hit after a later commit, before its report.
    EXPECT_GE(stored, committed.back());
}

TEST(PrefDurabilityTest, PendingWritesAreCommittedWhenFastForwardEnds) {
    TempFolder dir;
    {
        GameRun run(dir.Path());
        PrefStore& store = PrefStore::Instance();
        SavePacing pacing(store, 3600);
        store.SetInt(kKey, 7);
        EXPECT_TRUE(store.Save());
        EXPECT_TRUE(store.HasUnsavedChanges()) << "held for a commit by wall time";
    }
    GameRun again(dir.Path());
    EXPECT_EQ(PrefStore::Instance().GetInt(kKey, -1), 7);
}

}  // namespace
}  // namespace vb
