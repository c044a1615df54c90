// Opening a save: the checks that tell damage from trouble and a foreign log from the save's own, the
// layout, and the reading of a save that may only be read.
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>

#include "log/Log.h"
#include "prefs/PrefDatabase.h"

namespace vb {
namespace fs = std::filesystem;
namespace {

// A save held by another copy of the game is waited for this long before giving up.
constexpr int kBusyTimeoutMs = 250;

// Migrations from each older layout to the next, run in order inside one transaction. A later release
// appends here ({1, "ALTER TABLE ..."}) and raises kSchemaVersion, so old saves are kept, never wiped.
struct Migration {
    int from;
    const char* sql;
};
constexpr Migration kMigrations[] = {
    {0,
     "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
     "WITHOUT ROWID"},
};

// The save id in the file's own header, read past SQLite so that no log is applied; 0 when there is none.
uint32_t HeaderSaveId(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[100];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
    if (std::memcmp(header, "SQLite format 3", 16) != 0) return 0;
    constexpr size_t kApplicationId = 68;  // big-endian, as SQLite writes it
    return uint32_t{header[kApplicationId]} << 24 | uint32_t{header[kApplicationId + 1]} << 16 |
           uint32_t{header[kApplicationId + 2]} << 8 | uint32_t{header[kApplicationId + 3]};
}

bool HasLog(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file.string() + "-wal", ec);
    return !ec && size > 0;
}

// One row of a query that returns one value; the SQLite result code (SQLITE_ROW when there was a row).
int QueryOne(sqlite3* db, const char* sql, std::string* text, int64_t* number) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        if (text) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            *text = t ? t : "";
        }
        if (number) *number = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
    return rc;
}

}  // namespace

// SQLite cannot read a save in write-ahead mode where it may not write (it must lock and index the log),
// so a read-only save is read from a copy of the file and its log in the temporary folder.
bool PrefDatabase::ReadCopy(const fs::path& file, const RowSink& sink) {
    static int copies = 0;
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec) /
                            ("voxburg-read-" + std::to_string(::getpid()) + "-" + std::to_string(copies++));
    const fs::path copy = folder / file.filename();
    bool read = false;
    if (!ec && fs::create_directories(folder, ec) && fs::copy_file(file, copy, ec)) {
        if (HasLog(file)) fs::copy_file(file.string() + "-wal", copy.string() + "-wal", ec);
        OpenResult r = Open(copy, sink);
        if (r.failure == Failure::ForeignLog) {
            fs::remove(copy.string() + "-wal", ec);
            r = Open(copy, sink);
        }
        read = r.db != nullptr;
        if (!read) LogWarning("prefs", "{}: cannot read a copy either: {}", file.string(), r.error);
    }
    fs::remove_all(folder, ec);
    return read;
}

PrefDatabase::OpenResult PrefDatabase::Open(const fs::path& file, const RowSink& sink) {
    OpenResult result;
    std::unique_ptr<PrefDatabase> db(new PrefDatabase());
    const bool existed = fs::exists(file);
    const bool hadLog = HasLog(file);
    const uint32_t headerId = HeaderSaveId(file);
    // A failure that says nothing about the content still reads what it can, so play goes on from it.
    const auto fail = [&](Failure failure, std::string what) {
        result.failure = failure;
        result.error = std::move(what);
        if (failure == Failure::ReadOnly && existed) {
            db.reset();
            result.valuesRead = ReadCopy(file, sink);
        } else if (failure != Failure::Damaged && failure != Failure::ForeignLog &&
                   failure != Failure::InUse && db->m_db) {
            std::string ignored;
            result.valuesRead = db->ReadRows(sink, file, ignored) == SQLITE_OK;
        }
        result.valuesRead = result.valuesRead || !existed;
        return std::move(result);
    };
    const auto failRc = [&](int rc, std::string what) {
        return fail(Classify(rc, db->m_db ? sqlite3_system_errno(db->m_db) : 0), std::move(what));
    };

    int rc = sqlite3_open_v2(file.c_str(), &db->m_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const int sysErrno = db->m_db ? sqlite3_system_errno(db->m_db) : 0;
        const std::string why = Describe(db->m_db, rc);
        sqlite3_close_v2(db->m_db);
        db->m_db = nullptr;
        return fail(Classify(rc, sysErrno), "cannot open: " + why);
    }
    sqlite3_extended_result_codes(db->m_db, 1);
    sqlite3_busy_timeout(db->m_db, kBusyTimeoutMs);
    // Nothing is moved from the log into the file until the log is known to belong to it.
    sqlite3_db_config(db->m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::string error;
    // Held from the first read to the end of the run: a second copy finds the save busy. It also keeps the
    // log's index in memory, so a read-only folder (no room for an index file) can still be read.
    if ((rc = db->Exec("PRAGMA locking_mode=EXCLUSIVE", error)) != SQLITE_OK)
        return failRc(rc, "cannot lock: " + error);

    // A file we may only read is read for play to go on from, and otherwise left as it is.
    if (sqlite3_db_readonly(db->m_db, "main") == 1) return fail(Failure::ReadOnly, "the file is read-only");

    // Every statement below reads the file, so a file that is not a database fails here.
    {
        std::string mode;
        rc = QueryOne(db->m_db, "PRAGMA journal_mode=WAL", &mode, nullptr);
        if (rc != SQLITE_ROW) return failRc(rc, "cannot read: " + Describe(db->m_db, rc));
        if (mode != "wal") {
            if (sqlite3_db_readonly(db->m_db, "main") == 1)
                return fail(Failure::ReadOnly, "cannot switch to write-ahead logging: the file is read-only");
            return fail(Failure::Other, "cannot switch to write-ahead logging");
        }
    }
    {
        int64_t seenId = 0;
        rc = QueryOne(db->m_db, "PRAGMA application_id", nullptr, &seenId);
        if (rc != SQLITE_ROW) return failRc(rc, "cannot read: " + Describe(db->m_db, rc));
        if (hadLog && static_cast<uint32_t>(seenId) != headerId)
            return fail(
                Failure::ForeignLog,
                fmt::format("its write-ahead log belongs to another save (save id {:08x}, the log's {:08x})",
                            headerId, static_cast<uint32_t>(seenId)));
    }
    if ((rc = db->Exec("PRAGMA synchronous=FULL", error)) != SQLITE_OK)
        return failRc(rc, "cannot set full syncs: " + error);

    {
        std::string verdict;
        rc = QueryOne(db->m_db, "PRAGMA integrity_check(1)", &verdict, nullptr);
        if (rc != SQLITE_ROW) return failRc(rc, "cannot check: " + Describe(db->m_db, rc));
        if (verdict != "ok") return fail(Failure::Damaged, "integrity check failed: " + verdict);
    }
    {
        int64_t version = 0;
        rc = QueryOne(db->m_db, "PRAGMA user_version", nullptr, &version);
        if (rc != SQLITE_ROW) return failRc(rc, "cannot read: " + Describe(db->m_db, rc));
        db->m_commitCount = static_cast<int32_t>(version);
    }
    if (sqlite3_db_readonly(db->m_db, "main") == 1) return fail(Failure::ReadOnly, "the file is read-only");

    // Layout, version and save id, created or migrated in one transaction.
    if ((rc = db->Exec("BEGIN IMMEDIATE", error)) != SQLITE_OK) return failRc(rc, "cannot lock: " + error);
    const auto rollback = [&](int code, std::string what) {
        std::string ignored;
        db->Exec("ROLLBACK", ignored);
        return failRc(code, std::move(what));
    };
    if ((rc = db->Exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)", error)) !=
        SQLITE_OK)
        return rollback(rc, "cannot create the version table: " + error);
    {
        int64_t version = 0;
        rc = QueryOne(db->m_db, "SELECT coalesce(max(version), 0) FROM schema_version", nullptr, &version);
        if (rc != SQLITE_ROW)
            return rollback(rc, "cannot read the schema version: " + Describe(db->m_db, rc));
        db->m_storedVersion = static_cast<int>(version);
    }
    if (db->m_storedVersion < kSchemaVersion) {
        for (const Migration& m : kMigrations)
            if (m.from >= db->m_storedVersion && (rc = db->Exec(m.sql, error)) != SQLITE_OK)
                return rollback(rc, "cannot migrate from version " + std::to_string(m.from) + ": " + error);
        const std::string record = "DELETE FROM schema_version; INSERT INTO schema_version(version) VALUES(" +
                                   std::to_string(kSchemaVersion) + ")";
        if ((rc = db->Exec(record.c_str(), error)) != SQLITE_OK)
            return rollback(rc, "cannot record the schema version: " + error);
    }
    const bool newId = headerId == 0;
    if (newId) {
        std::random_device entropy;
        uint32_t id = 0;
        while (id == 0) id = entropy();
        const std::string set = "PRAGMA application_id=" + std::to_string(static_cast<int32_t>(id));
        if ((rc = db->Exec(set.c_str(), error)) != SQLITE_OK)
            return rollback(rc, "cannot record the save id: " + error);
    }
    if ((rc = db->Exec("COMMIT", error)) != SQLITE_OK)
        return rollback(rc, "cannot commit the layout: " + error);

    if ((rc = db->ReadRows(sink, file, error)) != SQLITE_OK)
        return failRc(rc, "cannot read the values: " + error);
    // The id goes into the file itself at once, so the next start can tell its own log from another's.
    if (newId) db->Checkpoint();

    db->m_begin = db->Prepare("BEGIN IMMEDIATE", error);
    db->m_commit = db->Prepare("COMMIT", error);
    db->m_rollback = db->Prepare("ROLLBACK", error);
    db->m_upsert = db->Prepare("INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", error);
    db->m_delete = db->Prepare("DELETE FROM prefs WHERE key = ?1", error);
    db->m_deleteAll = db->Prepare("DELETE FROM prefs", error);
    if (!db->m_begin || !db->m_commit || !db->m_rollback || !db->m_upsert || !db->m_delete ||
        !db->m_deleteAll)
        return fail(Failure::Other, "cannot prepare the statements: " + error);

    // From here on the log is ours: the last connection to close may move it into the file.
    sqlite3_db_config(db->m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    result.db = std::move(db);
    result.valuesRead = true;
    return result;
}

}  // namespace vb
