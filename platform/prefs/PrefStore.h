#pragma once
// The persistent key-value store of the running game: string keys, 32-bit integer, float and text values.
//
// Writes are held in memory until Save(), which commits all of them as one durable transaction, so a kill
// at any moment loses at most the writes not yet saved; reads always see the latest writes. Until Open()
// the store lives in memory only (tests and tools need no files).
//
// Only a damaged save file is moved aside for a fresh one. A full disk, an I/O error, a read-only folder or
// file leave every file as it is: the store says once what is wrong, plays on in memory from what it read,
// and tries again with a growing pause (a full disk or an I/O error), saving everything once writing works
// again. A save held by another copy of the game is not touched at all (InUseElsewhere).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "scene/World.h"

namespace vb {

class PrefDatabase;

using PrefValue = std::variant<int32_t, float, std::string>;
enum class PrefKind { Int = 0, Float = 1, Text = 2 };

// What went wrong with the save file, from what SQLite and the system report.
enum class SaveTrouble {
    None,
    Damaged,     // SQLite says corrupt or not a database, or the integrity check failed: move it aside
    ForeignLog,  // the write-ahead log beside the file was written by another save
    InUse,       // another copy of the game holds the file
    ReadOnly,    // the folder or the file cannot be written (permissions, a read-only volume)
    DiskFull,
    Other,  // an I/O error or anything else that says nothing about the file's content
};

class PrefStore : public WorldService {
public:
    // The store of the current World.
    static PrefStore& Instance();

    static constexpr const char* kFileName = "prefs.sqlite";

    PrefStore();
    ~PrefStore() override;

    // Switches the store to `folder`/prefs.sqlite (created when missing) and loads it. Whatever the store
    // held before is dropped. On failure the store stays in memory, the reason is logged, false is returned.
    bool Open(const std::filesystem::path& folder);
    bool IsOnDisk() const { return m_db != nullptr; }
    // Open found the save held by another copy of the game; that copy is left alone and nothing is saved.
    bool InUseElsewhere() const { return m_inUse; }
    // What stopped the last save or open; None while saving works.
    SaveTrouble Trouble() const { return m_trouble; }
    // The save folder given to Open; empty while the store is in memory.
    const std::filesystem::path& Folder() const { return m_folder; }

    // A key that is missing, or holds another kind of value, reads as the caller's default (a wrong kind
    // is logged once per key).
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    std::optional<PrefKind> KindOf(std::string_view key) const;

    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Commits every write since the last save in one transaction. False when nothing reached the disk; the
    // writes are then kept and go with the next save. After a failure, saves wait for the next try (1 s,
    // doubling up to a minute) unless told `Now` (quitting, losing focus).
    enum class When { Due, Now };
    bool Save(When when = When::Due);
    bool HasUnsavedChanges() const { return m_clearAll || !m_dirty.empty(); }
    // While a gate is set, a save that is merely due commits only when the gate says so; otherwise the
    // writes wait for a later save and the call counts as done (see SavePacing). `Now` always commits.
    void SetCommitGate(std::function<bool()> gate) { m_commitGate = std::move(gate); }

    static constexpr double kFirstRetrySeconds = 1.0;
    static constexpr double kLongestRetrySeconds = 60.0;
    // Seconds on a steady clock, for the pause between tries; tests set their own.
    using Clock = std::function<double()>;
    void SetRetryClock(Clock clock) { m_clock = std::move(clock); }

    // Called after every save that reached the file. A platform whose files live in memory until they are
    // copied to lasting storage (the browser's) sets it once for the program.
    static void SetSavedHook(std::function<void()> hook);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using ValueMap = std::unordered_map<std::string, PrefValue, Hash, std::equal_to<>>;

    const PrefValue* Find(std::string_view key) const;
    void Put(std::string_view key, PrefValue value);
    void WarnWrongKind(std::string_view key, PrefKind wanted) const;
    bool Commit();
    bool Reopen();
    void NoteTrouble(SaveTrouble trouble, const std::string& error);

    std::filesystem::path m_folder;
    std::unique_ptr<PrefDatabase> m_db;
    ValueMap m_values;
    std::unordered_set<std::string, Hash, std::equal_to<>> m_dirty;
    bool m_clearAll = false;
    std::function<bool()> m_commitGate;
    bool m_inUse = false;
    bool m_mayReopen = false;  // what is in memory started from the file, so it may be written back
    SaveTrouble m_trouble = SaveTrouble::None;  // of the last try
    int m_failedTries = 0;
    unsigned m_troublesTold = 0;  // one bit per SaveTrouble already reported as an error
    double m_retryAt = 0;
    double m_retryPause = 0;
    Clock m_clock;
    mutable std::unordered_set<std::string, Hash, std::equal_to<>> m_warnedKeys;
};

}  // namespace vb
