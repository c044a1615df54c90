#pragma once
// The persistent key-value store of the running game: string keys, 32-bit integer, float and text values.
//
// Writes are held in memory until Save(), which commits all of them as one durable transaction, so a kill
// at any moment loses at most the writes not yet saved; reads always see the latest writes. Until Open()
// the store lives in memory only (tests and tools need no files). A save file that cannot be read is moved
// aside and a fresh one is started: the game never fails on its own save.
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

    // Commits every write since the last save in one transaction. False (logged) when the commit failed;
    // the writes are then kept and go with the next save.
    bool Save();
    bool HasUnsavedChanges() const { return m_clearAll || !m_dirty.empty(); }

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

    std::filesystem::path m_folder;
    std::unique_ptr<PrefDatabase> m_db;
    ValueMap m_values;
    std::unordered_set<std::string, Hash, std::equal_to<>> m_dirty;
    bool m_clearAll = false;
    mutable std::unordered_set<std::string, Hash, std::equal_to<>> m_warnedKeys;
};

}  // namespace vb
