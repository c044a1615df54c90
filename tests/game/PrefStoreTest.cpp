/*
 * Checks how PrefStore keeps typed values on disk and how ResolveSaveFolder picks the save folder.
 * Most store tests play several runs in turn on one TempFolder: a scoped GameRun writes and ends,
 * then the next run, or a raw SQLite connection, looks at what reached the file. Only one store is
 * live at a time, reached through PrefStore::Instance(), so a run has to end before the next one
 * starts. The raw helpers put the file into states the game would not write itself, such as an
 * older layout, a foreign lock or damaged pages.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>

#include "SaveFixture.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "prefs/SaveFolder.h"

namespace vb {
namespace {
namespace fs = std::filesystem;
using test::GameRun;
using test::TempFolder;

fs::path SaveFile(const TempFolder& dir) {
    return dir / PrefStore::kFileName;
}

// Lists what was moved aside, one entry per save: the -wal and -shm companions SQLite keeps beside
// a database are skipped, so a save moved together with them still counts once. Directories are
// listed as well, which the directory case of the damage test needs.
std::vector<fs::path> AsideFiles(const TempFolder& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir.Path()))
        if (e.path().filename().string().starts_with("prefs.sqlite.corrupt-") &&
            !e.path().filename().string().ends_with("-wal") &&
            !e.path().filename().string().ends_with("-shm"))
            out.push_back(e.path());
    return out;
}

// Runs SQL straight on a save file, as another program (or an older release) would.
void RawSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT here leaves only this helper; the calling test carries on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// Reads the version over a connection of its own and gives -1 when the table is missing, has no
// row or cannot be read. Call it only after the GameRun on that folder has ended, since a running
// game keeps the file locked.
int RawSchemaVersion(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "SELECT version FROM schema_version", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        version = sqlite3_column_int(s, 0);
    // The statement is still null when the prepare failed; finalizing null does nothing.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return version;
}

TEST(PrefStoreTest, LivesInMemoryUntilOpened) {
    World world;
    PrefStore& store = PrefStore::Instance();
    EXPECT_FALSE(store.IsOnDisk());
    EXPECT_TRUE(store.Folder().empty());
    store.SetInt("a", 5);
    // Without a file a save still succeeds and clears the unsaved mark, so callers need no special
    // case for a store in memory.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.GetInt("a"), 5);
    EXPECT_FALSE(store.HasUnsavedChanges());
}

TEST(PrefStoreTest, ValuesRoundTripThroughTheFile) {
    TempFolder dir;
    // The explicit length keeps all three characters; built from the bare literal, the string
    // would stop at the zero byte and hold just "a".
    const std::string nul("a\0b", 3);
    // Used as key and value alike: pasted into a statement, its quote would end the SQL literal
    // early, so it comes back whole only if it is handled as data.
    const std::string hostile = "x'); DROP TABLE prefs; --";
    const std::string notUtf8 = "\xff\xfe\x80";
    // SQLite turns a NaN bound as a double into NULL, so this value needs handling of its own to
    // come back as a NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::string key;
        PrefValue value;
    };
    // All cases go into one store before any is read back, so each key must be unique. The element
    // type picks the kind: 0 is stored as an integer, 0.1f as a float.
    const std::vector<Case> cases = {
        {"int_min", std::numeric_limits<int32_t>::min()},
        {"int_max", std::numeric_limits<int32_t>::max()},
        {"zero", 0},
        {"float", 0.1f},
        {"float_tiny", std::numeric_limits<float>::denorm_min()},
        {"float_inf", std::numeric_limits<float>::infinity()},
        {"float_nan", nan},
        {"empty_text", std::string()},
        {"text", std::string("it's \"quoted\"")},
        {"text_nul", nul},
        {"text_bytes", notUtf8},
        {hostile, hostile},
        {nul, 7},
        {"", std::string("empty key")},
    };
    {
        GameRun run(dir.Path());
        PrefStore& store = PrefStore::Instance();
        ASSERT_TRUE(store.IsOnDisk());
        for (const Case& c : cases) {
            if (auto* i = std::get_if<int32_t>(&c.value))
                store.SetInt(c.key, *i);
            else if (auto* f = std::get_if<float>(&c.value))
                store.SetFloat(c.key, *f);
            else
                store.SetString(c.key, std::get<std::string>(c.value));
        }
        ASSERT_TRUE(store.Save());
    }
    {
        GameRun again(dir.Path());
        PrefStore& store = PrefStore::Instance();
        for (const Case& c : cases) {
            SCOPED_TRACE("key " + c.key);
            ASSERT_TRUE(store.HasKey(c.key));
            // The cast holds only while PrefKind numbers its kinds in the order of PrefValue's
            // alternatives; reordering either one breaks it.
            ASSERT_EQ(store.KindOf(c.key), static_cast<PrefKind>(c.value.index()));
            if (auto* i = std::get_if<int32_t>(&c.value))
                EXPECT_EQ(store.GetInt(c.key), *i);
            else if (auto* f = std::get_if<float>(&c.value)) {
                // NaN is unequal even to itself, so a plain comparison would fail on a correct
                // value.
                if (std::isnan(*f))
                    EXPECT_TRUE(std::isnan(store.GetFloat(c.key)));
                else
                    EXPECT_EQ(store.GetFloat(c.key), *f);
            } else
                EXPECT_EQ(store.GetString(c.key), std::get<std::string>(c.value));
        }
    }  // the running game holds the file
    EXPECT_EQ(RawSchemaVersion(SaveFile(dir)), 1);
}

TEST(PrefStoreTest, WritesAreHeldUntilSaveAndReadsSeeThem) {
    TempFolder dir;
    {
        GameRun run(dir.Path());
        PrefStore& store = PrefStore::Instance();
        store.SetInt("saved", 1);
        store.SetInt("deleted", 2);
        ASSERT_TRUE(store.Save());
        // From here on nothing is saved: the reads below must see 10, while the file keeps the 1
        // committed above.
        store.SetInt("saved", 10);
        store.SetString("unsaved", "x");
        store.DeleteKey("deleted");
        EXPECT_EQ(store.GetInt("saved"), 10);
        EXPECT_TRUE(store.HasKey("unsaved"));
        EXPECT_FALSE(store.HasKey("deleted"));
        EXPECT_TRUE(store.HasUnsavedChanges());
    }  // the game ends without saving
    {
        GameRun run(dir.Path());
        PrefStore& store = PrefStore::Instance();
        EXPECT_EQ(store.GetInt("saved"), 1);
        EXPECT_FALSE(store.HasKey("unsaved"));
        EXPECT_EQ(store.GetInt("deleted"), 2);
        store.DeleteKey("deleted");
        // The wipe comes before the new write and both wait for the same save. Applying them out
        // of order would lose after_wipe.
        store.DeleteAll();
        store.SetInt("after_wipe", 3);
        ASSERT_TRUE(store.Save());
    }
    GameRun run(dir.Path());
    PrefStore& store = PrefStore::Instance();
    EXPECT_FALSE(store.HasKey("saved"));
    EXPECT_FALSE(store.HasKey("deleted"));
    EXPECT_EQ(store.GetInt("after_wipe"), 3);
}

TEST(PrefStoreTest, WrongKindReadsTheDefaultAndLogsOncePerKey) {
    World world;
    PrefStore& store = PrefStore::Instance();
    store.SetString("name", "bob");
    store.SetInt("count", 4);
    LogCapture log;
    EXPECT_EQ(store.GetInt("name", -1), -1);
    EXPECT_EQ(store.GetInt("name", -1), -1);
    EXPECT_EQ(store.GetFloat("count", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("count", "dflt"), "dflt");
    // Four mismatched reads give two warnings, one for each key, although 'count' was asked for as
    // a float and as a text. The integer 4 is not converted to a float either: the caller gets its
    // default, 2.5.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("key 'name' holds a text, read as an integer"));
    // Writing another kind replaces the value and its kind.
    store.SetFloat("name", 1.5f);
    EXPECT_EQ(store.GetFloat("name"), 1.5f);
    EXPECT_EQ(store.KindOf("name"), PrefKind::Float);
}

// A damaged save is moved aside with a log line and the game starts on a fresh one.
TEST(PrefStoreTest, UnreadableSaveIsMovedAsideAndAFreshOneStarts) {
    enum class Damage { Garbage, TruncatedHeader, DamagedPages, Directory };
    for (Damage damage :
         {Damage::Garbage, Damage::TruncatedHeader, Damage::DamagedPages, Damage::Directory}) {
        SCOPED_TRACE(static_cast<int>(damage));
        TempFolder dir;
        const fs::path file = SaveFile(dir);
        std::string original;
        if (damage == Damage::Directory) {
            // A directory with something in it stands where the file belongs, so a plain remove
            // would fail on it.
            fs::create_directories(file / "inside");
        } else if (damage == Damage::Garbage) {
            original = "this is no database, just bytes \x01\x02\x03 and more bytes to fill a page";
            std::ofstream(file, std::ios::binary) << original;
        } else {
            {
                GameRun run(dir.Path());
                // About 200 kB of values, enough that the bytes overwritten below, 8192 up to
                // 40960, lie well inside the file.
                for (int i = 0; i < 2000; ++i)
                    PrefStore::Instance().SetString("key" + std::to_string(i), std::string(100, 'v'));
                ASSERT_TRUE(PrefStore::Instance().Save());
            }
            // Opened for reading as well as writing, because out alone would empty the file first.
            std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
            if (damage == Damage::TruncatedHeader) {
                f.close();
                // A SQLite header takes 100 bytes, so 50 leave only part of it.
                fs::resize_file(file, 50);
            } else {
                // Scribble over the b-tree pages past the first one.
                const std::string junk(4096 * 8, '\x5a');
                f.seekp(4096 * 2);
                f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
            }
        }

        // The capture starts before the run so that it hears what is logged while the store opens.
        LogCapture log;
        GameRun run(dir.Path());
        PrefStore& store = PrefStore::Instance();
        EXPECT_TRUE(store.IsOnDisk());
        EXPECT_FALSE(store.HasKey("key1"));
        EXPECT_TRUE(log.Contains("unreadable")) << "no log line about the damaged save";
        const auto aside = AsideFiles(dir);
        // This has to be an ASSERT, as aside[0] is read next.
        ASSERT_EQ(aside.size(), 1u);
        if (damage == Damage::Garbage) {
            std::ifstream in(aside[0], std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), original)
                << "the old bytes are kept";
        }
        store.SetInt("fresh", 1);
        EXPECT_TRUE(store.Save());
    }
}

TEST(PrefStoreTest, ASaveHeldByAnotherProcessIsLeftAlone) {
    TempFolder dir;
    {
        GameRun run(dir.Path());
        PrefStore::Instance().SetInt("coins", 42);
        ASSERT_TRUE(PrefStore::Instance().Save());
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(SaveFile(dir).c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        GameRun run(dir.Path());
        EXPECT_FALSE(PrefStore::Instance().IsOnDisk());
        EXPECT_TRUE(PrefStore::Instance().InUseElsewhere());
        // A locked save is not a damaged one: moving it aside would pull the file away from the
        // process using it.
        EXPECT_TRUE(AsideFiles(dir).empty());
    }
    // Once open, the game holds the lock for the whole run: the other process cannot take it, saves go on.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    {
        GameRun run(dir.Path());
        ASSERT_EQ(sqlite3_open(SaveFile(dir).c_str(), &other), SQLITE_OK);
        PrefStore& store = PrefStore::Instance();
        ASSERT_TRUE(store.IsOnDisk());
        EXPECT_FALSE(store.InUseElsewhere());
        store.SetInt("coins", 43);
        // This connection has no busy timeout, so the refusal comes back at once instead of after
        // a wait.
        EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_BUSY);
        EXPECT_TRUE(store.Save());
        sqlite3_close(other);
    }
    GameRun run(dir.Path());
    EXPECT_EQ(PrefStore::Instance().GetInt("coins"), 43);
}

TEST(PrefStoreTest, OlderAndNewerLayoutsKeepTheirValues) {
    TempFolder dir;
    // A save from before the version table existed.
    RawSql(SaveFile(dir),
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
           "INSERT INTO prefs VALUES('num_coins', 0, 77);");
    {
        GameRun run(dir.Path());
        // The raw row has kind 0, which must stay the stored number for an integer, or existing
        // saves would change meaning.
        EXPECT_EQ(PrefStore::Instance().GetInt("num_coins"), 77);
    }
    EXPECT_EQ(RawSchemaVersion(SaveFile(dir)), 1);

    // A save written by a later release is read as far as this one understands it, and not rewound.
    RawSql(SaveFile(dir),
           "UPDATE schema_version SET version = 7; INSERT INTO prefs VALUES('odd', 9, x'00');");
    {
        LogCapture log;
        GameRun run(dir.Path());
        EXPECT_EQ(PrefStore::Instance().GetInt("num_coins"), 77);
        // The row of unknown kind 9 is passed over on its own; num_coins beside it is still read.
        EXPECT_FALSE(PrefStore::Instance().HasKey("odd"));
        EXPECT_TRUE(log.Contains("newer release"));
        EXPECT_TRUE(AsideFiles(dir).empty());
    }
    EXPECT_EQ(RawSchemaVersion(SaveFile(dir)), 7);
}

// The browser copies the save folder to lasting storage after each save: the hook hears every save that
// reached the file, and no save that stayed in memory or had nothing to write.
TEST(PrefStoreTest, TheSavedHookHearsEverySaveThatReachedTheFile) {
    TempFolder dir;
    World world;
    int heard = 0;
    PrefStore::SetSavedHook([&heard] { ++heard; });
    // The hook is static and captures a local by reference, so it must be gone before heard is.
    // The destructor clears it even when an ASSERT leaves the test early, and runs before the
    // World is torn down.
    struct Unhook {
        ~Unhook() { PrefStore::SetSavedHook({}); }
    } unhook;
    PrefStore& store = PrefStore::Instance();

    store.SetInt("in_memory", 1);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(heard, 0) << "a store in memory has nothing to copy";

    ASSERT_TRUE(store.Open(dir.Path()));
    store.SetInt("curr_level", 3);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(heard, 1) << "nothing changed, nothing to copy";
    // Deleting a key is a change like any other, so the next save reaches the file and is heard.
    store.DeleteKey("curr_level");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(heard, 2);
}

TEST(SaveFolderTest, OptionThenXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // The values are copied because the setenv calls below may invalidate the pointers getenv
    // returned.
    const std::optional<std::string> xdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    const std::optional<std::string> home = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
    struct Case {
        const char* option;
        const char* xdg;  // null: unset
        const char* expected;
    };
    // An option wins even over a valid XDG path and is used as given, without the voxburg
    // subfolder. A relative or empty XDG_DATA_HOME counts as unset and falls back to HOME.
    const Case cases[] = {
        {"my/dir", "/data", "my/dir"},
        {"", "/data", "/data/voxburg"},
        {"", "relative/data", "/home/tester/.local/share/voxburg"},
        {"", "", "/home/tester/.local/share/voxburg"},
        {"", nullptr, "/home/tester/.local/share/voxburg"},
    };
    setenv("HOME", "/home/tester", 1);
    for (const Case& c : cases) {
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        // A failed EXPECT lets the loop go on, so the code below still restores the environment
        // for later tests in this process.
        EXPECT_EQ(ResolveSaveFolder(c.option), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
    if (xdg)
        setenv("XDG_DATA_HOME", xdg->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (home)
        setenv("HOME", home->c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
}  // namespace vb
