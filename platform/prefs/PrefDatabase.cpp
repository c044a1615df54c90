/*
 * Turns typed values into rows of the prefs table and back, and writes changes through prepared
 * statements that live as long as the connection. ReadRows decodes each row and passes it to a
 * sink. Commit runs begin, an optional wipe, one statement per change, the counter bump and the
 * commit in that order, and gives up at the first failure. Classify reduces SQLite's result codes
 * to what they mean for the save.
 */
#include "prefs/PrefDatabase.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <limits>

#include "log/Log.h"

namespace vb {
namespace fs = std::filesystem;
namespace {

// Reads one stored row; false for a row this release cannot make sense of.
bool DecodeRow(sqlite3_stmt* s, PrefValue& out) {
    // Column numbers follow the SELECT in ReadRows: 0 is the key, 1 the kind, 2 the value.
    const int kind = sqlite3_column_int(s, 1);
    const int type = sqlite3_column_type(s, 2);
    switch (kind) {
        case static_cast<int>(PrefKind::Int): {
            if (type != SQLITE_INTEGER) return false;
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            // SQLite integers have 64 bits, so a stored 3000000000 is refused here instead of
            // being cut down to a different 32-bit number.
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
            // The length comes from SQLite, so a text with zero bytes inside is read whole; the
            // pointer can be null when the value is empty.
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, 2));
            out = std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

std::string PrefDatabase::Describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    // The connection's message describes its latest failure, so it is added only when that failure
    // has the same code as `rc`.
    if (db && sqlite3_errcode(db) == rc) {
        const char* msg = sqlite3_errmsg(db);
        if (msg && text != msg) text += std::string(" (") + msg + ")";
    }
    return text;
}

PrefDatabase::Failure PrefDatabase::Classify(int rc, int sysErrno) {
    // The low byte of an extended code is its primary code: 517 (a busy snapshot) & 0xff is 5,
    // SQLITE_BUSY.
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
            // "Cannot open" alone does not say why, so the system's error number decides between a
            // permission, a full disk and the rest.
            if (sysErrno == EACCES || sysErrno == EPERM || sysErrno == EROFS) return Failure::ReadOnly;
            if (sysErrno == EISDIR) return Failure::Damaged;  // something else holds the save's name
            if (sysErrno == ENOSPC || sysErrno == EDQUOT) return Failure::DiskFull;
            return Failure::Other;
        default:
            return Failure::Other;
    }
}

PrefDatabase::~PrefDatabase() {
    // Statements go before the connection, which would otherwise linger until the last of them is
    // finalized. Those that were not prepared are null, which SQLite ignores.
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
    // Rows reach the sink one by one, so after an error midway the sink already holds the earlier
    // ones and the caller must decide whether to keep them.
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
    // The normal end of the rows is SQLITE_DONE; callers get SQLITE_OK for it and can test for
    // that one value.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool PrefDatabase::Commit(bool clearAll, const std::vector<Change>& changes, Failure& failure,
                          std::string& error) {
    int failedRc = SQLITE_OK;
    const auto step = [&](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        // The reset makes the statement ready for its next run, and the result is taken before it
        // because the branches below depend on the step's own code.
        sqlite3_reset(s);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        failedRc = rc;
        error = Describe(m_db, rc);
        return false;
    };
    const auto abandon = [&] {
        // The cause is read before the rollback, whose own file access could replace the system's
        // error number.
        failure = Classify(failedRc, sqlite3_system_errno(m_db));
        // Autocommit is off only inside a transaction. A failed begin opens none, and SQLite ends
        // the transaction itself after some errors, so there may be nothing to roll back.
        if (!sqlite3_get_autocommit(m_db)) {
            sqlite3_step(m_rollback);
            sqlite3_reset(m_rollback);
        }
        return false;
    };

    if (!step(m_begin)) return abandon();
    // The wipe comes before the changes; the other way round it would delete the rows just
    // written.
    if (clearAll && !step(m_deleteAll)) return abandon();
    for (const Change& c : changes) {
        sqlite3_stmt* s = c.value ? m_upsert : m_delete;
        // SQLITE_STATIC makes SQLite use the caller's bytes without copying them, so key and text
        // must stay alive and unchanged until the bindings are cleared below.
        sqlite3_bind_text(s, 1, c.key.data(), static_cast<int>(c.key.size()), SQLITE_STATIC);
        if (c.value) {
            // The variant's index is stored as the row's kind, and DecodeRow compares it with
            // PrefKind. Reordering either one would make existing saves unreadable or misread.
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
    // Raised only once the commit has succeeded, so a retry after a failure uses the same number.
    m_commitCount = count;
    failure = Failure::None;
    return true;
}

void PrefDatabase::Checkpoint() {
    // The result is not reported: committed changes stay in the log if it cannot be moved now, and
    // a later checkpoint can still move them.
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

}  // namespace vb
