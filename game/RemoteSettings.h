#pragma once
// The game's remote settings: typed values by key, and one completion notice per download carrying
// (updated from the server, settings changed, response code). The local stand-in for the settings server
// is remote_settings.json in the save folder, a flat JSON object of numbers, booleans and texts. The values
// the game ships with (config/remote_settings.json of the assets) answer for every key a download leaves
// out, ahead of the defaults written in the code.
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "game/Multicast.h"
#include "scene/World.h"

namespace vb {

class RemoteSettings : public WorldService {
public:
    static RemoteSettings& Instance();
    RemoteSettings();

    static constexpr const char* kFileName = "remote_settings.json";
    static constexpr const char* kShippedAsset = "config/remote_settings.json";
    static constexpr int kResponseOk = 200;
    static constexpr int kResponseNotFound = 404;   // no settings file
    static constexpr int kResponseMalformed = 422;  // not a JSON object, or too big
    // Settings are a handful of numbers; anything larger is not a settings file.
    static constexpr size_t kMaxFileBytes = 1 << 20;

    // (wasUpdatedFromServer, settingsChanged, serverResponse)
    Multicast<bool, bool, int>& Completed() { return m_completed; }

    // Reads remote_settings.json of the save folder (PrefStore::Folder) and raises the notice. A failed
    // download keeps the values of the last good one.
    void Fetch();
    void FetchFrom(const std::filesystem::path& file);
    // Takes the settings from JSON text (what a download delivers) and raises the notice.
    void Apply(std::string_view text, const std::string& source);

    // The downloaded value, else the shipped one, or the default when the key is missing or holds another
    // kind (logged once).
    int GetInt(std::string_view key, int defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    bool GetBool(std::string_view key, bool defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    bool Has(std::string_view key) const { return m_values.contains(key) || m_shipped.contains(key); }

private:
    using Values = std::map<std::string, nlohmann::json, std::less<>>;
    // Reads a flat JSON object of settings into `values`; false, logged, when it is none.
    static bool Parse(std::string_view text, const std::string& source, Values& values);
    const nlohmann::json* Find(std::string_view key, bool (nlohmann::json::*isKind)() const noexcept,
                               std::string_view kind) const;
    void Complete(bool updated, bool changed, int response);

    Values m_values;   // the last good download
    Values m_shipped;  // what comes with the game
    Multicast<bool, bool, int> m_completed;
    mutable std::map<std::string, bool, std::less<>> m_warned;
};

}  // namespace vb
