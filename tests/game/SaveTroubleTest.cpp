// A save in trouble is not a damaged save: a full disk, a failing disk, a read-only folder or file and a
// second copy of the game leave every file as it is, say once what is wrong, and lose nothing once writing
// works again. A write-ahead log of another save is never applied.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "FaultyDisk.h"
#include "SaveFixture.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"

namespace vb {
namespace {
namespace fs = std::filesystem;
using test::FaultyDisk;
using test::TempFolder;
using Mode = FaultyDisk::Mode;

// Files beside the save that the store made when it gave up on something.
std::vector<std::string> SetAside(const TempFolder& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.Path())) {
        const std::string name = e.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos || name.find(".foreign-") != std::string::npos)
            out.push_back(name);
    }
    return out;
}

// One run of the game with a retry clock the test moves.
struct SaveRun {
    explicit SaveRun(const TempFolder& dir) {
        PrefStore::Instance().SetRetryClock([this] { return now; });
        onDisk = PrefStore::Instance().Open(dir.Path());
    }
    PrefStore& store() { return PrefStore::Instance(); }
    World world;
    double now = 1000;
    bool onDisk = false;
};

void WriteCity(const TempFolder& dir, int coins, int level) {
    SaveRun run(dir);
    ASSERT_TRUE(run.onDisk);
    run.store().SetInt("num_coins", coins);
    run.store().SetInt("curr_level", level);
    run.store().SetInt("house-guid-1", 640);
    ASSERT_TRUE(run.store().Save());
}

// A copy of the save as a kill would leave it: the file and its write-ahead log, not yet merged.
void CopyAsKilled(const TempFolder& from, const TempFolder& to) {
    for (const char* name : {"prefs.sqlite", "prefs.sqlite-wal"})
        fs::copy_file(from / name, to / name, fs::copy_options::overwrite_existing);
}

TEST(SaveTroubleTest, AFullOrFailingDiskAtStartKeepsTheSaveAndSavesOnceWritingWorksAgain) {
    struct Case {
        Mode mode;
        const char* line;
    };
    const Case cases[] = {
        {Mode::Full, "the disk is full: progress is kept in memory and saved as soon as there is room"},
        {Mode::IoError,
         "cannot be written (disk I/O error): progress is kept in memory and saving is tried again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempFolder dir;
        WriteCity(dir, 42, 3);
        FaultyDisk disk;
        disk.Set(c.mode);
        {
            LogCapture log;
            SaveRun run(dir);
            EXPECT_EQ(run.store().GetInt("num_coins"), 42) << "play goes on from the save that was read";
            EXPECT_EQ(run.store().GetInt("curr_level"), 3);
            for (int coin = 43; coin < 1043; ++coin) {
                run.store().SetInt("num_coins", coin);
                EXPECT_FALSE(run.store().Save());
            }
            EXPECT_TRUE(log.Contains(c.line));
            EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one line, not one per save";
            EXPECT_EQ(run.store().Trouble(),
                      c.mode == Mode::Full ? SaveTrouble::DiskFull : SaveTrouble::Other);
            // The tries wait: within the pause nothing reaches the disk, after it one try does.
            disk.TakeRefusals();
            run.store().SetInt("num_coins", 1043);
            EXPECT_FALSE(run.store().Save());
            EXPECT_EQ(disk.TakeRefusals(), 0);
            run.now += 600;
            EXPECT_FALSE(run.store().Save());
            EXPECT_GT(disk.TakeRefusals(), 0);
            EXPECT_EQ(log.Count(LogLevel::Error), 1);

            disk.Set(Mode::Healthy);
            run.store().SetInt("curr_level", 4);
            EXPECT_FALSE(run.store().Save()) << "the next try waits for its moment";
            run.now += PrefStore::kLongestRetrySeconds;
            EXPECT_TRUE(run.store().Save());
            EXPECT_TRUE(log.Contains("works again"));
            EXPECT_EQ(run.store().Trouble(), SaveTrouble::None);

            // A disk that keeps filling up is not an error every time it does.
            disk.Set(c.mode);
            run.store().SetInt("curr_level", 5);
            EXPECT_FALSE(run.store().Save());
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains("again: the "));
            disk.Set(Mode::Healthy);
            run.now += PrefStore::kLongestRetrySeconds;
            run.store().SetInt("curr_level", 4);
            EXPECT_TRUE(run.store().Save());
        }
        EXPECT_TRUE(SetAside(dir).empty());
        SaveRun again(dir);
        EXPECT_EQ(again.store().GetInt("num_coins"), 1043);
        EXPECT_EQ(again.store().GetInt("curr_level"), 4);
        EXPECT_EQ(again.store().GetInt("house-guid-1"), 640);
    }
}

// The very first start on a full disk: nothing to read, a fresh city in memory, written whole once there
// is room.
TEST(SaveTroubleTest, AFirstStartOnAFullDiskIsSavedWholeOnceThereIsRoom) {
    TempFolder dir;
    FaultyDisk disk;
    disk.Set(Mode::Full);
    {
        LogCapture log;
        SaveRun run(dir);
        EXPECT_FALSE(run.onDisk);
        EXPECT_EQ(run.store().Trouble(), SaveTrouble::DiskFull);
        run.store().SetInt("num_coins", 31);
        run.store().SetString("first_start_day", "2026-12-23");
        EXPECT_FALSE(run.store().Save());
        run.now += 10;
        EXPECT_FALSE(run.store().Save());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        disk.Set(Mode::Healthy);
        run.now += PrefStore::kLongestRetrySeconds;
        run.store().SetInt("curr_level", 2);
        EXPECT_TRUE(run.store().Save());
        EXPECT_TRUE(run.store().IsOnDisk());
    }
    SaveRun again(dir);
    EXPECT_EQ(again.store().GetInt("num_coins"), 31);
    EXPECT_EQ(again.store().GetString("first_start_day"), "2026-12-23");
    EXPECT_EQ(again.store().GetInt("curr_level"), 2);
    EXPECT_TRUE(SetAside(dir).empty());
}

TEST(SaveTroubleTest, AReadOnlySaveIsReadAndLeftAsItIs) {
    enum class Shape { Closed, Killed, RollbackJournal };
    for (Shape shape : {Shape::Closed, Shape::Killed, Shape::RollbackJournal}) {
        SCOPED_TRACE(static_cast<int>(shape));
        TempFolder dir;
        if (shape == Shape::Closed) {
            WriteCity(dir, 42, 3);
        } else if (shape == Shape::Killed) {
            TempFolder live;
            SaveRun run(live);
            run.store().SetInt("num_coins", 42);
            run.store().SetInt("curr_level", 3);
            ASSERT_TRUE(run.store().Save());
            CopyAsKilled(live, dir);
        } else {
            // A save in the older rollback-journal mode, as another program may leave it.
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db,
                                   "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                                   "value) WITHOUT ROWID; INSERT INTO prefs VALUES('num_coins', 0, 42), "
                                   "('curr_level', 0, 3);",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
        }
        const auto before = fs::last_write_time(dir / "prefs.sqlite");
        FaultyDisk disk;
        disk.Set(Mode::ReadOnly, dir.Path());
        {
            LogCapture log;
            SaveRun run(dir);
            EXPECT_FALSE(run.onDisk);
            EXPECT_EQ(run.store().GetInt("num_coins"), 42);
            EXPECT_EQ(run.store().GetInt("curr_level"), 3);
            EXPECT_TRUE(log.Contains("is read-only: this run's progress cannot be kept"));
            run.store().SetInt("num_coins", 50);
            run.now += 3600;
            EXPECT_FALSE(run.store().Save());
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
        }
        disk.Set(Mode::Healthy);
        EXPECT_TRUE(SetAside(dir).empty());
        EXPECT_EQ(fs::last_write_time(dir / "prefs.sqlite"), before);
        SaveRun later(dir);
        EXPECT_EQ(later.store().GetInt("num_coins"), 42) << "the next start has the same city";
        EXPECT_EQ(later.store().GetInt("curr_level"), 3);
    }
}

// A save owned by another user: readable, it is read and played from; unreadable, a fresh city plays in
// memory. Either way it is left as it is. Run as that other user in a child process, where the test may
// change users (as root).
TEST(SaveTroubleTest, ASaveOwnedByAnotherUserIsLeftAsItIs) {
    if (::geteuid() != 0) GTEST_SKIP() << "changing users needs root";
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "readable" : "unreadable");
        TempFolder dir;
        WriteCity(dir, 42, 3);
        fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(dir / "prefs.sqlite", readable ? fs::perms::owner_read | fs::perms::owner_write |
                                                             fs::perms::group_read | fs::perms::others_read
                                                       : fs::perms::owner_read | fs::perms::owner_write);
        const auto before = fs::last_write_time(dir / "prefs.sqlite");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            constexpr uid_t kNobody = 65534;
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) _exit(10);
            World world;
            LogCapture log;
            PrefStore& store = PrefStore::Instance();
            if (store.Open(dir.Path())) _exit(1);
            if (store.GetInt("num_coins", -1) != (readable ? 42 : -1)) _exit(2);
            if (!log.Contains(readable ? "is read-only: this run's progress cannot be kept"
                                       : "cannot be read"))
                _exit(3);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 10) GTEST_SKIP() << "cannot become another user here";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened for writing, 2: wrong values read, 3: no clear line";
        EXPECT_TRUE(SetAside(dir).empty());
        EXPECT_EQ(fs::last_write_time(dir / "prefs.sqlite"), before);
        SaveRun later(dir);
        EXPECT_EQ(later.store().GetInt("num_coins"), 42);
    }
}

TEST(SaveTroubleTest, ASecondCopyIsTurnedAwayAndTheFirstKeepsSaving) {
    TempFolder dir;
    SaveRun first(dir);
    ASSERT_TRUE(first.onDisk);
    first.store().SetInt("num_coins", 42);
    ASSERT_TRUE(first.store().Save());

    // Another process: a second copy of the game, then some other program trying to write.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        World world;
        PrefStore& store = PrefStore::Instance();
        if (store.Open(dir.Path()) || !store.InUseElsewhere() || store.HasKey("num_coins")) _exit(1);
        store.SetInt("num_coins", 0);
        if (store.Save(PrefStore::When::Now)) _exit(2);
        sqlite3* other = nullptr;
        sqlite3_open((dir / "prefs.sqlite").c_str(), &other);
        const int rc = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        _exit(rc == SQLITE_BUSY ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not turned away, 2: it saved, 3: the lock was not held";

    first.store().SetInt("num_coins", 43);
    EXPECT_TRUE(first.store().Save());
    EXPECT_TRUE(SetAside(dir).empty());
}

TEST(SaveTroubleTest, AWriteAheadLogOfAnotherSaveIsNeverApplied) {
    TempFolder dir, other, killed;
    WriteCity(dir, 42, 3);
    {
        // A fresh game elsewhere, killed with its log unmerged; its log lands beside our save.
        SaveRun fresh(other);
        fresh.store().SetInt("num_coins", 20);
        fresh.store().SetInt("curr_level", 0);
        ASSERT_TRUE(fresh.store().Save());
        fs::copy_file(other / "prefs.sqlite-wal", dir / "prefs.sqlite-wal");
    }
    {
        LogCapture log;
        SaveRun run(dir);
        ASSERT_TRUE(run.onDisk);
        EXPECT_EQ(run.store().GetInt("num_coins"), 42);
        EXPECT_EQ(run.store().GetInt("curr_level"), 3);
        EXPECT_TRUE(log.Contains("write-ahead log belongs to another save"));
        run.store().SetInt("num_coins", 44);
        ASSERT_TRUE(run.store().Save());
    }
    EXPECT_EQ(SetAside(dir).size(), 1u) << "the other save's log is kept, not applied";
    {
        SaveRun again(dir);
        EXPECT_EQ(again.store().GetInt("num_coins"), 44);
        EXPECT_EQ(again.store().GetInt("curr_level"), 3);
    }

    // The save's own log after a kill is what holds its last saves: it is applied.
    {
        SaveRun live(dir);
        live.store().SetInt("num_coins", 45);
        ASSERT_TRUE(live.store().Save());
        CopyAsKilled(dir, killed);
    }
    LogCapture log;
    SaveRun run(killed);
    EXPECT_EQ(run.store().GetInt("num_coins"), 45);
    EXPECT_FALSE(log.Contains("another save"));
    EXPECT_TRUE(SetAside(killed).empty());
}

}  // namespace
}  // namespace vb
