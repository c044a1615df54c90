/*
 * Loads the game's tunable values from JSON and hands them out by key with a check of their kind.
 * Fetch picks the file, FetchFrom checks and reads it, Apply parses the text and swaps it in; each
 * of these paths ends in one Complete call, so listeners hear of failures too. The getters share
 * Find, which looks at the downloaded values first and then at the shipped ones, read once at
 * construction.
 */
#include "game/RemoteSettings.h"

#include <fstream>
#include <limits>
#include <system_error>

#include "assets/AssetStore.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"

namespace vb {
namespace fs = std::filesystem;

RemoteSettings& RemoteSettings::Instance() {
    return World::Current().Service<RemoteSettings>();
}

void RemoteSettings::Fetch() {
    const fs::path folder = PrefStore::Instance().Folder();
    if (folder.empty()) {
        LogInfo("remote", "no save folder: no remote settings");
        return Complete(false, false, kResponseNotFound);
    }
    FetchFrom(folder / kFileName);
}

void RemoteSettings::FetchFrom(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        LogInfo("remote", "no remote settings at {}", file.string());
        return Complete(false, false, kResponseNotFound);
    }
    // The size is checked before the buffer is allocated, so an oversized file is never read into
    // memory. An empty file passes here and is turned down by Parse, since empty text is not JSON.
    const auto size = fs::file_size(file, ec);
    if (ec || size > kMaxFileBytes) {
        LogError("remote", "{}: {}", file.string(), ec ? ec.message() : "too big for a settings file");
        return Complete(false, false, kResponseMalformed);
    }
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // A file that did not open and a read that came up short both end here, because either leaves
    // the stream in a failed state.
    if (!in) {
        LogError("remote", "{}: cannot read", file.string());
        return Complete(false, false, kResponseNotFound);
    }
    Apply(text, file.string());
}

RemoteSettings::RemoteSettings() {
    // The values the game ships with stand under whatever a download brings.
    AssetStore& assets = World::Current().Service<AssetStore>();
    if (assets.Exists(kShippedAsset))
        Parse(assets.ReadText(kShippedAsset), "assets/" + std::string(kShippedAsset), m_shipped);
}

bool RemoteSettings::Parse(std::string_view text, const std::string& source, Values& values) {
    // Tested again here because Apply can be given text that did not come through FetchFrom.
    if (text.size() > kMaxFileBytes) {
        LogError("remote", "{}: too big for a settings file", source);
        return false;
    }
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        LogError("remote", "{}: {}", source,
                 doc.is_discarded() ? "not valid JSON" : "expected a JSON object");
        return false;
    }
    // Cleared only once the document is known to be an object, so a failed parse leaves the
    // caller's map as it was.
    values.clear();
    for (const auto& [key, value] : doc.items()) {
        // The JSON library counts null as primitive, so it is excluded by name:
        // {"a":1,"b":null,"c":[2]} keeps only "a" and warns twice.
        if (value.is_primitive() && !value.is_null())
            values.emplace(key, value);
        else
            LogWarning("remote", "{}: '{}' is not a number, boolean or text; ignored", source, key);
    }
    return true;
}

void RemoteSettings::Apply(std::string_view text, const std::string& source) {
    Values values;
    if (!Parse(text, source, values)) return Complete(false, false, kResponseMalformed);
    // Compared before the move, and against the previous download only: a first download of {}
    // counts as updated but not changed.
    const bool changed = values != m_values;
    m_values = std::move(values);
    // A new download may bring new mistakes, so each key may warn again. The notice comes last, so
    // that listeners already read the new values.
    m_warned.clear();
    LogInfo("remote", "{}: {} remote settings", source, m_values.size());
    Complete(true, changed, kResponseOk);
}

void RemoteSettings::Complete(bool updated, bool changed, int response) {
    m_completed.Invoke(updated, changed, response);
}

const nlohmann::json* RemoteSettings::Find(std::string_view key,
                                           bool (nlohmann::json::*isKind)() const noexcept,
                                           std::string_view kind) const {
    // The map is chosen by whether it has the key, not by kind: a downloaded text under a key
    // hides a shipped number, and GetInt then returns the caller's default.
    const Values& from = m_values.contains(key) ? m_values : m_shipped;
    const auto it = from.find(key);
    if (it == from.end()) return nullptr;
    if ((it->second.*isKind)()) return &it->second;
    if (!m_warned.contains(key)) {
        m_warned.emplace(std::string(key), true);
        LogWarning("remote", "remote setting '{}' is not {}: using the default", key, kind);
    }
    return nullptr;
}

int RemoteSettings::GetInt(std::string_view key, int defaultValue) const {
    const nlohmann::json* v = Find(key, &nlohmann::json::is_number_integer, "a whole number");
    if (!v) return defaultValue;
    // The parser stores non-negative whole numbers as unsigned. Read as int64_t,
    // 18446744073709551615 would turn into -1 and pass the range test, so the two forms are tested
    // apart; 3000000000 exceeds the int maximum and gives the default.
    if (v->is_number_unsigned()) {
        const auto u = v->get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
    } else {
        const auto i = v->get<int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
            return static_cast<int>(i);
    }
    LogWarning("remote", "remote setting '{}' is out of range: using the default", key);
    return defaultValue;
}

// Whole numbers are accepted too: a setting of 3 reads as 3.0.
float RemoteSettings::GetFloat(std::string_view key, float defaultValue) const {
    const nlohmann::json* v = Find(key, &nlohmann::json::is_number, "a number");
    return v ? v->get<float>() : defaultValue;
}

bool RemoteSettings::GetBool(std::string_view key, bool defaultValue) const {
    const nlohmann::json* v = Find(key, &nlohmann::json::is_boolean, "true or false");
    return v ? v->get<bool>() : defaultValue;
}

std::string RemoteSettings::GetString(std::string_view key, std::string_view defaultValue) const {
    const nlohmann::json* v = Find(key, &nlohmann::json::is_string, "a text");
    return v ? v->get<std::string>() : std::string(defaultValue);
}

}  // namespace vb
