#include "prefs/PrefDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>

#include "log/Log.h"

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

std::string Describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db && sqlite3_errcode(db) == rc) {
        const char* msg = sqlite3_errmsg(db);
        if (msg && text != msg) text += std::string(" (") + msg + ")";
    }
    return text;
}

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

// Reads one stored row; false for a row this release cannot make sense of.
bool DecodeRow(sqlite3_stmt* s, PrefValue& out) {
    const int kind = sqlite3_column_int(s, 1);
    const int type = sqlite3_column_type(s, 2);
    switch (kind) {
        case static_cast<int>(PrefKind::Int): {
            if (type != SQLITE_INTEGER) return false;
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                return false;
            out = static_cast<int32_t>(v);
            return true;
        }
        case static_cast<int>(PrefKind::Float):
            // SQLite keeps a NaN as NULL.
            if (type == SQLITE_NULL)
                out = std::numeric_limits<float>::quiet_NaN();
            else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER)
                out = static_cast<float>(sqlite3_column_double(s, 2));
            else
                return false;
            return true;
        case static_cast<int>(PrefKind::Text): {
            if (type != SQLITE_TEXT && type != SQLITE_BLOB) return false;
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, 2));
            out = std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

PrefDatabase::Failure PrefDatabase::Classify(int rc, int sysErrno) {
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return Failure::None;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Failure::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Failure::InUse;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return Failure::ReadOnly;
        case SQLITE_FULL:
            return Failure::DiskFull;
        case SQLITE_CANTOPEN:
            if (sysErrno == EACCES || sysErrno == EPERM || sysErrno == EROFS) return Failure::ReadOnly;
            if (sysErrno == EISDIR) return Failure::Damaged;  // something else holds the save's name
            if (sysErrno == ENOSPC || sysErrno == EDQUOT) return Failure::DiskFull;
            return Failure::Other;
        default:
            return Failure::Other;
    }
}

PrefDatabase::~PrefDatabase() {
    for (sqlite3_stmt* s : {m_begin, m_commit, m_rollback, m_upsert, m_delete, m_deleteAll})
        sqlite3_finalize(s);
    sqlite3_close_v2(m_db);
}

int PrefDatabase::Exec(const char* sql, std::string& error) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) error = Describe(m_db, rc);
    sqlite3_free(msg);
    return rc;
}

sqlite3_stmt* PrefDatabase::Prepare(const char* sql, std::string& error) {
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) {
        error = Describe(m_db, rc);
        sqlite3_finalize(s);
        return nullptr;
    }
    return s;
}

int PrefDatabase::ReadRows(const RowSink& sink, const fs::path& file, std::string& error) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT key, kind, value FROM prefs", -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        error = Describe(m_db, rc);
        return rc;
    }
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* k = static_cast<const char*>(sqlite3_column_blob(s, 0));
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        PrefValue value;
        if (DecodeRow(s, value))
            sink(std::move(key), std::move(value));
        else
            LogWarning("prefs", "{}: skipping the unreadable value of key '{}'", file.string(), key);
    }
    if (rc != SQLITE_DONE) error = Describe(m_db, rc);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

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

bool PrefDatabase::Commit(bool clearAll, const std::vector<Change>& changes, Failure& failure,
                          std::string& error) {
    int failedRc = SQLITE_OK;
    const auto step = [&](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        failedRc = rc;
        error = Describe(m_db, rc);
        return false;
    };
    const auto abandon = [&] {
        failure = Classify(failedRc, sqlite3_system_errno(m_db));
        if (!sqlite3_get_autocommit(m_db)) {
            sqlite3_step(m_rollback);
            sqlite3_reset(m_rollback);
        }
        return false;
    };

    if (!step(m_begin)) return abandon();
    if (clearAll && !step(m_deleteAll)) return abandon();
    for (const Change& c : changes) {
        sqlite3_stmt* s = c.value ? m_upsert : m_delete;
        sqlite3_bind_text(s, 1, c.key.data(), static_cast<int>(c.key.size()), SQLITE_STATIC);
        if (c.value) {
            sqlite3_bind_int(s, 2, static_cast<int>(c.value->index()));
            if (const auto* i = std::get_if<int32_t>(c.value))
                sqlite3_bind_int(s, 3, *i);
            else if (const auto* f = std::get_if<float>(c.value))
                sqlite3_bind_double(s, 3, *f);
            else {
                const auto& t = std::get<std::string>(*c.value);
                sqlite3_bind_text(s, 3, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
            }
        }
        const bool ok = step(s);
        sqlite3_clear_bindings(s);
        if (!ok) return abandon();
    }
    // Every commit rewrites the header, so every transaction in the log carries this save's id.
    const int32_t count = m_commitCount == std::numeric_limits<int32_t>::max() ? 1 : m_commitCount + 1;
    const std::string bump = "PRAGMA user_version=" + std::to_string(count);
    char* msg = nullptr;
    if (const int rc = sqlite3_exec(m_db, bump.c_str(), nullptr, nullptr, &msg); rc != SQLITE_OK) {
        sqlite3_free(msg);
        failedRc = rc;
        error = Describe(m_db, rc);
        return abandon();
    }
    if (!step(m_commit)) return abandon();
    m_commitCount = count;
    failure = Failure::None;
    return true;
}

void PrefDatabase::Checkpoint() {
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

}  // namespace vb
