#pragma once
// The SQLite file behind PrefStore: one table of typed rows and a schema version, in WAL mode with full
// syncs, so every commit survives a process kill and a power loss.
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

    enum class Failure {
        None,
        Unreadable,  // not a database, damaged, or with a layout we cannot use: move it aside
        Busy,        // held by another process: leave it alone
    };
    struct OpenResult {
        std::unique_ptr<PrefDatabase> db;
        Failure failure = Failure::None;
        std::string error;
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
    // One transaction: everything or nothing. On failure `error` says why and nothing was written.
    bool Commit(bool clearAll, const std::vector<Change>& changes, std::string& error);

    // The version found in the file when it was opened (before any migration).
    int StoredSchemaVersion() const { return m_storedVersion; }

private:
    PrefDatabase() = default;
    bool Exec(const char* sql, std::string& error);
    sqlite3_stmt* Prepare(const char* sql, std::string& error);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
    int m_storedVersion = 0;
};

}  // namespace vb
