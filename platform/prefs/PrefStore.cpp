#include "prefs/PrefStore.h"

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

// "prefs.sqlite.corrupt-20261223-140509", with a counter when that name is taken.
fs::path AsideName(const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.string() + ".corrupt-" + stamp;
    fs::path aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "." + std::to_string(n);
    return aside;
}

// Moves the save and its write-ahead log aside (a stale log must never be replayed into a fresh save).
bool MoveAside(const fs::path& file, fs::path& aside, std::string& error) {
    aside = AsideName(file);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path extra = file.string() + suffix;
        if (fs::exists(extra, ec)) fs::rename(extra, aside.string() + suffix, ec);
        if (ec) fs::remove(extra, ec);
    }
    return true;
}

}  // namespace

PrefStore& PrefStore::Instance() {
    return World::Current().Service<PrefStore>();
}

PrefStore::PrefStore() = default;
PrefStore::~PrefStore() = default;

bool PrefStore::Open(const fs::path& folder) {
    m_db.reset();
    m_values.clear();
    m_dirty.clear();
    m_clearAll = false;
    m_warnedKeys.clear();
    m_folder = folder;

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        LogError("prefs", "cannot create the save folder {}: {}; progress is kept in memory only",
                 folder.string(), ec.message());
        return false;
    }
    const fs::path file = folder / kFileName;
    const auto sink = [this](std::string key, PrefValue value) {
        m_values.insert_or_assign(std::move(key), std::move(value));
    };

    PrefDatabase::OpenResult r = PrefDatabase::Open(file, sink);
    if (r.failure == PrefDatabase::Failure::Unreadable) {
        m_values.clear();
        fs::path aside;
        std::string moveError;
        if (!MoveAside(file, aside, moveError)) {
            LogError("prefs",
                     "save file {} is unreadable ({}) and cannot be moved aside ({}); progress is kept in "
                     "memory only",
                     file.string(), r.error, moveError);
            return false;
        }
        LogError("prefs", "save file {} is unreadable ({}); moved it to {} and started a fresh save",
                 file.string(), r.error, aside.string());
        r = PrefDatabase::Open(file, sink);
    }
    if (!r.db) {
        m_values.clear();
        LogError("prefs", "cannot use the save file {}: {}; progress is kept in memory only", file.string(),
                 r.error);
        return false;
    }
    m_db = std::move(r.db);
    if (m_db->StoredSchemaVersion() > PrefDatabase::kSchemaVersion)
        LogWarning("prefs", "save file {} was written by a newer release (layout {}, this release reads {})",
                   file.string(), m_db->StoredSchemaVersion(), PrefDatabase::kSchemaVersion);
    LogInfo("prefs", "save file {}: {} values", file.string(), m_values.size());
    return true;
}

const PrefValue* PrefStore::Find(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

void PrefStore::WarnWrongKind(std::string_view key, PrefKind wanted) const {
    if (m_warnedKeys.contains(key)) return;
    m_warnedKeys.emplace(key);
    LogWarning("prefs", "key '{}' holds {}, read as {}: using the default", key, KindName(*KindOf(key)),
               KindName(wanted));
}

int32_t PrefStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const PrefValue* v = Find(key);
    if (!v) return defaultValue;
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
    return static_cast<PrefKind>(v->index());
}

void PrefStore::Put(std::string_view key, PrefValue value) {
    auto it = m_values.find(key);
    if (it == m_values.end())
        m_values.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    if (auto w = m_warnedKeys.find(key); w != m_warnedKeys.end()) m_warnedKeys.erase(w);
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
    if (it == m_values.end()) return;
    m_values.erase(it);
    if (!m_dirty.contains(key)) m_dirty.emplace(key);
}

void PrefStore::DeleteAll() {
    m_values.clear();
    m_dirty.clear();
    m_warnedKeys.clear();
    m_clearAll = true;
}

namespace {
std::function<void()>& SavedHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void PrefStore::SetSavedHook(std::function<void()> hook) {
    SavedHook() = std::move(hook);
}

bool PrefStore::Save() {
    if (!HasUnsavedChanges()) return true;
    if (m_db) {
        std::vector<PrefDatabase::Change> changes;
        changes.reserve(m_dirty.size());
        for (const std::string& key : m_dirty) changes.push_back({key, Find(key)});
        std::string error;
        if (!m_db->Commit(m_clearAll, changes, error)) {
            LogError("prefs", "saving {} failed: {}; the changes are kept for the next save",
                     (m_folder / kFileName).string(), error);
            return false;
        }
    }
    m_dirty.clear();
    m_clearAll = false;
    if (m_db && SavedHook()) SavedHook()();
    return true;
}

}  // namespace vb
