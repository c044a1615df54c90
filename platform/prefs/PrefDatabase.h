#pragma once
// The SQLite file behind PrefStore: one table of typed rows and a schema version, in WAL mode with full
// syncs, so every commit survives a process kill and a power loss.
//
// The connection holds the file's lock for as long as it is open (exclusive locking), so a second copy of
// the game on the same save is turned away instead of writing over the first. Every save carries a random
// id in its header and every commit rewrites the header, so a write-ahead log left beside the file by
// another save is recognised before it is applied.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "prefs/PrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vb {

class PrefDatabase {
public:
    // The layout this release writes. Older saves are migrated on open, step by step.
    static constexpr int kSchemaVersion = 1;

    using Failure = SaveTrouble;
    // What a failed SQLite call means for the save; `sysErrno` refines a "cannot open".
    static Failure Classify(int rc, int sysErrno = 0);

    struct OpenResult {
        std::unique_ptr<PrefDatabase> db;
        Failure failure = Failure::None;
        std::string error;
        // On a failure other than damage: whether the stored rows were still read (and handed to the sink).
        bool valuesRead = false;
    };
    using RowSink = std::function<void(std::string key, PrefValue value)>;

    // Opens (or creates) the file, checks its integrity, migrates it and hands every stored row to `sink`.
    static OpenResult Open(const std::filesystem::path& file, const RowSink& sink);
    ~PrefDatabase();
    PrefDatabase(const PrefDatabase&) = delete;
    PrefDatabase& operator=(const PrefDatabase&) = delete;

    struct Change {
        std::string_view key;
        const PrefValue* value;  // null: the key is deleted
    };
    // One transaction: everything or nothing. On failure `failure` and `error` say why; nothing was written.
    bool Commit(bool clearAll, const std::vector<Change>& changes, Failure& failure, std::string& error);
    // Moves the log into the file and truncates it, giving its room back (after a failed write).
    void Checkpoint();

    // The version found in the file when it was opened (before any migration).
    int StoredSchemaVersion() const { return m_storedVersion; }

private:
    PrefDatabase() = default;
    // SQLite's text for `rc`, with the connection's own message when it says more.
    static std::string Describe(sqlite3* db, int rc);
    int Exec(const char* sql, std::string& error);
    sqlite3_stmt* Prepare(const char* sql, std::string& error);
    static bool ReadCopy(const std::filesystem::path& file, const RowSink& sink);
    int ReadRows(const RowSink& sink, const std::filesystem::path& file, std::string& error);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
    int m_storedVersion = 0;
    int32_t m_commitCount = 0;  // the header's user version, raised by every commit
};

}  // namespace vb
