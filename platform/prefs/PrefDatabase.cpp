#include "prefs/PrefDatabase.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "log/Log.h"

namespace vb {
namespace {

// A save held by another process (a second copy of the game) is waited for this long before giving up.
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

PrefDatabase::Failure Classify(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? PrefDatabase::Failure::Busy
                                                              : PrefDatabase::Failure::Unreadable;
}

std::string Describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db && sqlite3_errcode(db) == rc) {
        const char* msg = sqlite3_errmsg(db);
        if (msg && text != msg) text += std::string(" (") + msg + ")";
    }
    return text;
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

PrefDatabase::~PrefDatabase() {
    for (sqlite3_stmt* s : {m_begin, m_commit, m_rollback, m_upsert, m_delete, m_deleteAll})
        sqlite3_finalize(s);
    sqlite3_close_v2(m_db);
}

bool PrefDatabase::Exec(const char* sql, std::string& error) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &msg);
    if (rc == SQLITE_OK) return true;
    error = Describe(m_db, rc);
    sqlite3_free(msg);
    return false;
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

PrefDatabase::OpenResult PrefDatabase::Open(const std::filesystem::path& file, const RowSink& sink) {
    OpenResult result;
    std::unique_ptr<PrefDatabase> db(new PrefDatabase());
    const auto fail = [&](int rc, std::string what) {
        result.failure = Classify(rc);
        result.error = std::move(what);
        return std::move(result);
    };

    int rc = sqlite3_open_v2(file.c_str(), &db->m_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot open: " + Describe(db->m_db, rc));
    sqlite3_extended_result_codes(db->m_db, 1);
    sqlite3_busy_timeout(db->m_db, kBusyTimeoutMs);

    // Every statement below reads the file, so a file that is not a database fails here.
    {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db->m_db, "PRAGMA journal_mode=WAL", -1, &s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        const bool wal = rc == SQLITE_ROW && sqlite3_column_text(s, 0) &&
                         std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "wal";
        const std::string why = Describe(db->m_db, rc);
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW) return fail(rc, "cannot read: " + why);
        if (!wal) return fail(SQLITE_CANTOPEN, "cannot switch to write-ahead logging");
    }
    std::string error;
    if (!db->Exec("PRAGMA synchronous=FULL", error))
        return fail(SQLITE_ERROR, "cannot set full syncs: " + error);

    {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db->m_db, "PRAGMA integrity_check(1)", -1, &s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        std::string verdict = rc == SQLITE_ROW && sqlite3_column_text(s, 0)
                                  ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                                  : Describe(db->m_db, rc);
        sqlite3_finalize(s);
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            return fail(rc, "held by another process: " + verdict);
        if (verdict != "ok") return fail(SQLITE_CORRUPT, "integrity check failed: " + verdict);
    }

    // Layout and version, created or migrated in one transaction.
    if (!db->Exec("BEGIN IMMEDIATE", error)) return fail(SQLITE_BUSY, "cannot lock: " + error);
    const auto rollback = [&](std::string what) {
        std::string ignored;
        db->Exec("ROLLBACK", ignored);
        return fail(SQLITE_CORRUPT, std::move(what));
    };
    if (!db->Exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)", error))
        return rollback("cannot create the version table: " + error);
    {
        sqlite3_stmt* s = db->Prepare("SELECT max(version) FROM schema_version", error);
        if (!s) return rollback("cannot read the schema version: " + error);
        rc = sqlite3_step(s);
        db->m_storedVersion = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW) return rollback("cannot read the schema version: " + Describe(db->m_db, rc));
    }
    if (db->m_storedVersion < kSchemaVersion) {
        for (const Migration& m : kMigrations)
            if (m.from >= db->m_storedVersion && !db->Exec(m.sql, error))
                return rollback("cannot migrate from version " + std::to_string(m.from) + ": " + error);
        if (!db->Exec("DELETE FROM schema_version", error))
            return rollback("cannot record the schema version: " + error);
        sqlite3_stmt* s = db->Prepare("INSERT INTO schema_version(version) VALUES(?1)", error);
        if (!s) return rollback("cannot record the schema version: " + error);
        sqlite3_bind_int(s, 1, kSchemaVersion);
        rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return rollback("cannot record the schema version: " + Describe(db->m_db, rc));
    }
    if (!db->Exec("COMMIT", error)) return rollback("cannot commit the layout: " + error);

    {
        sqlite3_stmt* s = db->Prepare("SELECT key, kind, value FROM prefs", error);
        if (!s) return fail(SQLITE_CORRUPT, "cannot read the values: " + error);
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto* k = static_cast<const char*>(sqlite3_column_blob(s, 0));
            std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            PrefValue value;
            if (DecodeRow(s, value))
                sink(std::move(key), std::move(value));
            else
                LogWarning("prefs", "{}: skipping the unreadable value of key '{}'", file.string(), key);
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return fail(rc, "cannot read the values: " + Describe(db->m_db, rc));
    }

    db->m_begin = db->Prepare("BEGIN IMMEDIATE", error);
    db->m_commit = db->Prepare("COMMIT", error);
    db->m_rollback = db->Prepare("ROLLBACK", error);
    db->m_upsert = db->Prepare("INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", error);
    db->m_delete = db->Prepare("DELETE FROM prefs WHERE key = ?1", error);
    db->m_deleteAll = db->Prepare("DELETE FROM prefs", error);
    if (!db->m_begin || !db->m_commit || !db->m_rollback || !db->m_upsert || !db->m_delete ||
        !db->m_deleteAll)
        return fail(SQLITE_ERROR, "cannot prepare the statements: " + error);

    result.db = std::move(db);
    return result;
}

bool PrefDatabase::Commit(bool clearAll, const std::vector<Change>& changes, std::string& error) {
    const auto step = [&](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        error = Describe(m_db, rc);
        return false;
    };
    const auto abandon = [&] {
        if (!sqlite3_get_autocommit(m_db)) {
            sqlite3_step(m_rollback);
            sqlite3_reset(m_rollback);
        }
        return false;
    };

    if (!step(m_begin)) return false;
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
    if (!step(m_commit)) return abandon();
    return true;
}

}  // namespace vb
