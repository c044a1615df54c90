/*
 * Keeps preferences in memory and writes the changed ones to an SQLite file. Open fills m_values
 * from the file and chooses how to go on when that fails; getters read m_values, while setters
 * change it and note the key in m_dirty. Save decides whether to write now, reopens the file if
 * the connection is gone and may be restored, and lets Commit send the noted keys in one
 * transaction. A failed write leaves m_dirty and m_clearAll as they are and sets a growing pause
 * in NoteTrouble, so a later Save sends the same changes again.
 */
#include "prefs/PrefStore.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <system_error>
#include <vector>

#include "log/Log.h"
#include "prefs/PrefDatabase.h"

namespace vb {
namespace fs = std::filesystem;
namespace {

std::string_view KindName(PrefKind k) {
    switch (k) {
        case PrefKind::Int:
            return "an integer";
        case PrefKind::Float:
            return "a float";
        case PrefKind::Text:
            return "a text";
    }
    return "?";
}

// A steady clock does not jump when the system time is changed, so a retry pause keeps its length.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// "prefs.sqlite.corrupt-20261223-140509", with a counter when that name is taken.
fs::path AsideName(const fs::path& file, const char* why = ".corrupt-") {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.string() + why + stamp;
    fs::path aside = base;
    std::error_code ec;
    // A second file within the same second gets ".2", the next ".3". If the check itself fails,
    // the name counts as free and the loop ends.
    for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "." + std::to_string(n);
    return aside;
}

// Moves the save and its write-ahead log aside (a stale log must never be replayed into a fresh save).
bool MoveAside(const fs::path& file, fs::path& aside, std::string& error) {
    aside = AsideName(file);
    std::error_code ec;
    // The save goes first: if it cannot be renamed, its log has not been touched and the two still
    // belong together.
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // The side files take the new name too, so SQLite can still match them to the moved save. One
    // that cannot be renamed is deleted, since under the old name it would sit beside the fresh
    // save.
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path extra = file.string() + suffix;
        if (fs::exists(extra, ec)) fs::rename(extra, aside.string() + suffix, ec);
        if (ec) fs::remove(extra, ec);
    }
    return true;
}

// Keeps a write-ahead log that belongs to another save beside it, where it is never applied.
bool MoveLogAside(const fs::path& file, fs::path& aside, std::string& error) {
    const fs::path log = file.string() + "-wal";
    aside = AsideName(log, ".foreign-");
    std::error_code ec;
    fs::rename(log, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // This file is the index of the log that was just moved, and SQLite builds a new one when it
    // needs it.
    fs::remove(file.string() + "-shm", ec);
    return true;
}

// Takes the system error number from the failed folder creation. Open then lets anything but
// ReadOnly be tried again later.
SaveTrouble FolderTrouble(int error) {
    if (error == EROFS || error == EACCES || error == EPERM) return SaveTrouble::ReadOnly;
    if (error == ENOSPC || error == EDQUOT) return SaveTrouble::DiskFull;
    return SaveTrouble::Other;
}

// The one line that says what is wrong with saving and what it means for the player's progress.
std::string TroubleLine(SaveTrouble trouble, const fs::path& folder, const fs::path& file,
                        const std::string& error) {
    switch (trouble) {
        case SaveTrouble::DiskFull:
            return fmt::format(
                "the disk is full: progress is kept in memory and saved as soon as there is room ({}: {})",
                file.string(), error);
        case SaveTrouble::ReadOnly:
            // A read-only folder and a read-only file arrive as the same trouble; asking for write
            // access to the folder tells which of them to name.
            if (::access(folder.c_str(), W_OK) != 0)
                return fmt::format("the save folder {} is read-only: this run's progress cannot be kept ({})",
                                   folder.string(), error);
            return fmt::format("the save file {} is read-only: this run's progress cannot be kept ({})",
                               file.string(), error);
        case SaveTrouble::InUse:
            return fmt::format(
                "the save file {} is held by another program: progress is kept in memory and saved once it "
                "lets go ({})",
                file.string(), error);
        default:
            return fmt::format(
                "the save file {} cannot be written ({}): progress is kept in memory and saving is tried "
                "again",
                file.string(), error);
    }
}

}  // namespace

PrefStore& PrefStore::Instance() {
    return World::Current().Service<PrefStore>();
}

PrefStore::PrefStore() = default;
// Destroying m_db needs the full PrefDatabase type, which is known in this file.
PrefStore::~PrefStore() = default;

bool PrefStore::Open(const fs::path& folder) {
    // Closing the old connection first releases its lock, which would otherwise turn away a second
    // opening of the same file. Changes that were not saved are dropped with the rest of the old
    // state.
    m_db.reset();
    m_values.clear();
    m_dirty.clear();
    m_clearAll = false;
    m_warnedKeys.clear();
    m_folder = folder;
    m_inUse = false;
    m_mayReopen = false;
    m_trouble = SaveTrouble::None;
    m_failedTries = 0;
    m_retryPause = 0;
    m_troublesTold = 0;

    const fs::path file = folder / kFileName;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        // Nothing was read, so a fresh city that later finds room may be written there.
        const SaveTrouble trouble = FolderTrouble(ec.value());
        m_mayReopen = trouble != SaveTrouble::ReadOnly;
        NoteTrouble(trouble, "cannot create the save folder: " + ec.message());
        return false;
    }
    // One opening may deliver the same key more than once, for example when a copy is read a
    // second time; the later value wins.
    const auto sink = [this](std::string key, PrefValue value) {
        m_values.insert_or_assign(std::move(key), std::move(value));
    };

    PrefDatabase::OpenResult r = PrefDatabase::Open(file, sink);
    // Handled before damage and use by another program, because the second opening can end in
    // either of them and must still reach the branches below. If the log cannot be moved, the
    // failure stays and the run ends up in the branch for an unread save.
    if (r.failure == SaveTrouble::ForeignLog) {
        m_values.clear();
        fs::path aside;
        std::string moveError;
        if (MoveLogAside(file, aside, moveError)) {
            LogWarning("prefs", "save file {}: {}; kept the log as {} and opened the save without it",
                       file.string(), r.error, aside.string());
            r = PrefDatabase::Open(file, sink);
        } else {
            r.error += "; it cannot be moved away (" + moveError + ")";
            r.valuesRead = false;
        }
    }
    if (r.failure == SaveTrouble::Damaged) {
        // Rows may have arrived before the damage was found; they must not leak into the fresh
        // save.
        m_values.clear();
        fs::path aside;
        std::string moveError;
        if (!MoveAside(file, aside, moveError)) {
            LogError("prefs",
                     "save file {} is unreadable ({}) and cannot be moved aside ({}); progress is kept in "
                     "memory only",
                     file.string(), r.error, moveError);
            // m_mayReopen is still false here, so Save fails until the next Open and the
            // unreadable file is not written to.
            m_trouble = SaveTrouble::Damaged;
            return false;
        }
        LogError("prefs", "save file {} is unreadable ({}); moved it to {} and started a fresh save",
                 file.string(), r.error, aside.string());
        r = PrefDatabase::Open(file, sink);
    }
    if (r.failure == SaveTrouble::InUse) {
        m_values.clear();
        // Makes every Save with changes fail until Open is called again, even if the other program
        // has let go by then.
        m_inUse = true;
        m_trouble = SaveTrouble::InUse;
        LogError("prefs", "the save folder {} is in use by another copy of the game ({}): it is left alone",
                 folder.string(), r.error);
        return false;
    }
    if (!r.db) {
        if (!r.valuesRead) {
            m_values.clear();
            // m_mayReopen stays false on purpose of the data: Reopen leads to a commit that
            // replaces all rows, which would wipe a save whose values were not read.
            m_trouble = r.failure;
            LogError(
                "prefs",
                "the save file {} cannot be read ({}): it is left as it is, and this run plays a fresh city "
                "that cannot be kept",
                file.string(), r.error);
            return false;
        }
        // Play goes on from what was read; a full disk or an I/O error may clear, a read-only folder not.
        m_mayReopen = r.failure != SaveTrouble::ReadOnly;
        NoteTrouble(r.failure, r.error);
        return false;
    }
    m_db = std::move(r.db);
    if (m_db->StoredSchemaVersion() > PrefDatabase::kSchemaVersion)
        LogWarning("prefs", "save file {} was written by a newer release (layout {}, this release reads {})",
                   file.string(), m_db->StoredSchemaVersion(), PrefDatabase::kSchemaVersion);
    LogInfo("prefs", "save file {}: {} values", file.string(), m_values.size());
    return true;
}

void PrefStore::NoteTrouble(SaveTrouble trouble, const std::string& error) {
    // One line when saving starts to fail or fails for another reason; the tries in between are quiet. A
    // trouble the player was told of already in this run (a nearly full disk fills up again and again)
    // is no longer an error.
    if (trouble != m_trouble) {
        // One bit per trouble. Going from a full disk to another trouble and back logs an error,
        // an error, and then an "again" line at info level.
        const unsigned bit = 1u << static_cast<unsigned>(trouble);
        const std::string line = TroubleLine(trouble, m_folder, m_folder / kFileName, error);
        if (m_troublesTold & bit)
            LogInfo("prefs", "again: {}", line);
        else
            LogError("prefs", "{}", line);
        m_troublesTold |= bit;
    }
    m_trouble = trouble;
    ++m_failedTries;
    // The pauses are kFirstRetrySeconds, then twice and four times that, until
    // kLongestRetrySeconds caps them. A successful Commit sets the pause to 0, so the next trouble
    // starts from the short one.
    m_retryPause = m_retryPause == 0 ? kFirstRetrySeconds : std::min(m_retryPause * 2, kLongestRetrySeconds);
    // Save compares against this time with the same choice of clock; mixing the two clocks would
    // make the pause meaningless.
    m_retryAt = (m_clock ? m_clock() : SteadySeconds()) + m_retryPause;
}

// The pointer leads into m_values and holds until that entry is changed or removed.
const PrefValue* PrefStore::Find(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

void PrefStore::WarnWrongKind(std::string_view key, PrefKind wanted) const {
    // One warning per key, until Put, DeleteAll or Open forgets it; a value read every frame would
    // otherwise flood the log.
    if (m_warnedKeys.contains(key)) return;
    m_warnedKeys.emplace(key);
    // KindOf is dereferenced unchecked, so the key must exist. The getters call this after Find
    // has returned a value.
    LogWarning("prefs", "key '{}' holds {}, read as {}: using the default", key, KindName(*KindOf(key)),
               KindName(wanted));
}

int32_t PrefStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const PrefValue* v = Find(key);
    if (!v) return defaultValue;
    // Kinds are not converted: a key holding the float 2.0 yields the default here, with a
    // warning, and not 2.
    if (const auto* i = std::get_if<int32_t>(v)) return *i;
    WarnWrongKind(key, PrefKind::Int);
    return defaultValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
    const PrefValue* v = Find(key);
    if (!v) return defaultValue;
    if (const auto* f = std::get_if<float>(v)) return *f;
    WarnWrongKind(key, PrefKind::Float);
    return defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const PrefValue* v = Find(key);
    if (!v) return std::string(defaultValue);
    if (const auto* s = std::get_if<std::string>(v)) return *s;
    WarnWrongKind(key, PrefKind::Text);
    return std::string(defaultValue);
}

std::optional<PrefKind> PrefStore::KindOf(std::string_view key) const {
    const PrefValue* v = Find(key);
    if (!v) return std::nullopt;
    // Relies on PrefKind listing the kinds in the order of PrefValue's alternatives.
    return static_cast<PrefKind>(v->index());
}

void PrefStore::Put(std::string_view key, PrefValue value) {
    auto it = m_values.find(key);
    if (it == m_values.end())
        m_values.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    // The new value may be of another kind, so a wrong read after this is worth a new warning.
    if (auto w = m_warnedKeys.find(key); w != m_warnedKeys.end()) m_warnedKeys.erase(w);
    // Only the key is noted; Commit looks the value up. Three writes to one key between saves
    // therefore cost one row, holding the last value.
    if (!m_dirty.contains(key)) m_dirty.emplace(key);
}

void PrefStore::SetInt(std::string_view key, int32_t value) {
    Put(key, value);
}
void PrefStore::SetFloat(std::string_view key, float value) {
    Put(key, value);
}
void PrefStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

bool PrefStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void PrefStore::DeleteKey(std::string_view key) {
    auto it = m_values.find(key);
    // A key that is not in memory needs no deletion: either the file does not have it or its
    // removal is already noted.
    if (it == m_values.end()) return;
    m_values.erase(it);
    // A noted key without a value in memory is how Commit recognises a deletion.
    if (!m_dirty.contains(key)) m_dirty.emplace(key);
}

void PrefStore::DeleteAll() {
    m_values.clear();
    // Earlier changes are covered by the wipe. Keys set after this are noted again and written
    // after the wipe in the same transaction.
    m_dirty.clear();
    m_warnedKeys.clear();
    m_clearAll = true;
}

namespace {
// A single hook shared by every store, kept outside them so that it outlives any one store; it is
// created on first use.
std::function<void()>& SavedHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void PrefStore::SetSavedHook(std::function<void()> hook) {
    SavedHook() = std::move(hook);
}

bool PrefStore::Save(When when) {
    // True means that no failure stands in the way, not that the file was written: nothing may
    // have changed, or the gate below may have put the write off.
    if (!HasUnsavedChanges()) return true;
    if (m_folder.empty()) {
        // A store never opened lives in memory by design: its writes are as saved as they get.
        m_dirty.clear();
        m_clearAll = false;
        return true;
    }
    // Fast-forward commits by wall time (see SavePacing); a save that must happen now always goes.
    if (when == When::Due && m_commitGate && !m_commitGate()) return true;
    if (m_inUse) return false;
    // The pause holds back only saves that are merely due; any other save tries at once, even
    // right after a failure.
    if (m_trouble != SaveTrouble::None && when == When::Due &&
        (m_clock ? m_clock() : SteadySeconds()) < m_retryAt)
        return false;
    // Without a connection, Reopen is tried only where Open has allowed it, so a save that was
    // left alone stays so.
    if (!m_db && !(m_mayReopen && Reopen())) return false;
    return Commit();
}

bool PrefStore::Reopen() {
    // The stored rows are thrown away, since memory already holds them with newer changes on top.
    // Unlike in Open, nothing is moved aside on failure; the next try is just scheduled.
    PrefDatabase::OpenResult r = PrefDatabase::Open(m_folder / kFileName, [](std::string, PrefValue) {});
    if (!r.db) {
        NoteTrouble(r.failure, r.error);
        return false;
    }
    // What is in memory is the whole truth (it started from the file): write all of it.
    m_db = std::move(r.db);
    // Wiping first also removes keys that were deleted in memory while there was no connection. If
    // the commit that follows fails, the flag and the keys remain for the next one.
    m_clearAll = true;
    for (const auto& [key, value] : m_values) m_dirty.insert(key);
    return true;
}

bool PrefStore::Commit() {
    std::vector<PrefDatabase::Change> changes;
    changes.reserve(m_dirty.size());
    // Each change points into m_dirty and m_values, so neither may be modified before the commit
    // returns. A key that Find does not know gives null, which deletes its row.
    for (const std::string& key : m_dirty) changes.push_back({key, Find(key)});
    SaveTrouble failure = SaveTrouble::None;
    std::string error;
    if (!m_db->Commit(m_clearAll, changes, failure, error)) {
        // The failed write may have left the log long; giving its room back may be what the next try needs.
        m_db->Checkpoint();
        NoteTrouble(failure, error);
        return false;
    }
    if (m_trouble != SaveTrouble::None)
        LogInfo("prefs", "saving {} works again: the progress kept in memory is saved ({} tries failed)",
                (m_folder / kFileName).string(), m_failedTries);
    m_trouble = SaveTrouble::None;
    m_failedTries = 0;
    m_retryPause = 0;
    // Forgotten only after the commit has succeeded, and before the hook runs, so a value set by
    // the hook stays noted for the next save.
    m_dirty.clear();
    m_clearAll = false;
    if (m_db && SavedHook()) SavedHook()();
    return true;
}

}  // namespace vb
