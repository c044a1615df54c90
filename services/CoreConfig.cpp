/*
 * Loads the settings into a service of the current World and hands them out through static
 * accessors. The constructor applies two JSON documents in turn, the asset and then the file in
 * the save folder, and Apply overwrites just the settings a document names. A value missing from
 * the second document thus keeps the one from the first, and a value missing from both stays
 * empty.
 */
#include "services/CoreConfig.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "assets/AssetStore.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"

namespace vb {
namespace fs = std::filesystem;

CoreConfig& CoreConfig::Current() {
    return World::Current().Service<CoreConfig>();
}

CoreConfig::CoreConfig() {
    AssetStore& assets = World::Current().Service<AssetStore>();
    // The asset has to be applied before the save folder's file, since the later document wins.
    if (assets.Exists(kAssetPath))
        Apply(assets.ReadText(kAssetPath), "assets/" + std::string(kAssetPath));
    else
        LogWarning("config", "no assets/{}: SDK settings are empty", kAssetPath);

    const fs::path folder = PrefStore::Instance().Folder();
    std::error_code ec;
    // Having no settings file in the save folder is a normal case, so it ends without a message.
    // The error_code overloads report file system errors without throwing.
    if (folder.empty() || !fs::is_regular_file(folder / kFileName, ec)) return;
    const fs::path file = folder / kFileName;
    // The size is tested before reading so that a huge file is never loaded into memory. Exactly
    // 65536 bytes is still accepted. On an error file_size returns the largest possible value, and
    // ec is set as well.
    if (fs::file_size(file, ec) > kMaxFileBytes || ec) {
        LogError("config", "{}: too big for a settings file; ignored", file.string());
        return;
    }
    std::ifstream in(file, std::ios::binary);
    Apply(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), file.string());
}

void CoreConfig::Apply(std::string_view text, const std::string& source) {
    // The constructor does not measure the asset text, so this is the limit that applies to it.
    if (text.size() > kMaxFileBytes) {
        LogError("config", "{}: too big for a settings file; ignored", source);
        return;
    }
    // With exceptions off, malformed JSON gives a discarded value, which is not an object, so the
    // test below catches both bad syntax and a wrong top-level type.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        LogError("config", "{}: expected a JSON object of texts; ignored", source);
        return;
    }
    // Maps each JSON name to the member it fills. A new setting needs a row here besides its
    // member and accessor; without the row it is reported as unknown. Names must match exactly,
    // case included.
    const std::pair<const char*, std::string CoreConfig::*> fields[] = {
        {"BundleIOS", &CoreConfig::m_bundleIOS},
        {"BundleAndroid", &CoreConfig::m_bundleAndroid},
        {"AppID_IOS", &CoreConfig::m_appIdIOS},
        {"AnalyticsKeyIOS", &CoreConfig::m_analyticsKeyIOS},
        {"AnalyticsKeyAndroid", &CoreConfig::m_analyticsKeyAndroid},
        {"AttributionKey", &CoreConfig::m_attributionKey},
        {"SecondAttributionKey", &CoreConfig::m_secondAttributionKey},
        {"StoreDetailsUrl", &CoreConfig::m_storeDetailsUrl},
        {"AdSdkKey", &CoreConfig::m_adSdkKey},
        {"AdInterstitialUnitId", &CoreConfig::m_adInterstitialUnitId},
        {"AdRewardedUnitId", &CoreConfig::m_adRewardedUnitId},
        {"AdBannerUnitId", &CoreConfig::m_adBannerUnitId},
        {"SocialProfileUrl", &CoreConfig::m_socialProfileUrl},
    };
    // Entries are handled one by one, so an unknown name or a value that is not a text is logged
    // and skipped while the others still take effect. An empty text counts as a value: it replaces
    // what an earlier document set.
    for (const auto& item : doc.items()) {
        // Named copies: a lambda may not capture a structured binding on every compiler we build with.
        const std::string& name = item.key();
        const auto& value = item.value();
        auto* field = std::find_if(std::begin(fields), std::end(fields),
                                   [&](const auto& f) { return name == f.first; });
        if (field == std::end(fields)) {
            LogWarning("config", "{}: unknown setting '{}'", source, name);
        } else if (!value.is_string()) {
            LogError("config", "{}: setting '{}' is not a text; ignored", source, name);
        } else {
            this->*(field->second) = value.get<std::string>();
        }
    }
}

// This and the accessors below return a reference to the service's own string, so a later Apply
// changes what the holder sees. Copy the value if it must outlast the World's service.
const std::string& CoreConfig::BundleIOS() {
    return Current().m_bundleIOS;
}
const std::string& CoreConfig::BundleAndroid() {
    return Current().m_bundleAndroid;
}
const std::string& CoreConfig::AppID_IOS() {
    return Current().m_appIdIOS;
}
const std::string& CoreConfig::AnalyticsKeyIOS() {
    return Current().m_analyticsKeyIOS;
}
const std::string& CoreConfig::AnalyticsKeyAndroid() {
    return Current().m_analyticsKeyAndroid;
}
const std::string& CoreConfig::AttributionKey() {
    return Current().m_attributionKey;
}
const std::string& CoreConfig::SecondAttributionKey() {
    return Current().m_secondAttributionKey;
}
const std::string& CoreConfig::StoreDetailsUrl() {
    return Current().m_storeDetailsUrl;
}

const std::string& CoreConfig::AdSdkKey() {
    return Current().m_adSdkKey;
}
const std::string& CoreConfig::AdInterstitialUnitId() {
    return Current().m_adInterstitialUnitId;
}
const std::string& CoreConfig::AdRewardedUnitId() {
    return Current().m_adRewardedUnitId;
}
const std::string& CoreConfig::AdBannerUnitId() {
    return Current().m_adBannerUnitId;
}
const std::string& CoreConfig::SocialProfileUrl() {
    return Current().m_socialProfileUrl;
}

std::string CoreConfig::GetMyURL() {
    // The identifier comes from a settings file: anything outside the characters allowed in a URL
    // query value is percent-encoded, so it cannot change the address it is appended to.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = StoreDetailsUrl();
    // Iterating as unsigned char keeps bytes from 0x80 up positive, which both isalnum and the
    // shift below need. A space, 0x20, becomes "%20", so "a b" is appended as "a%20b". The store
    // address itself is used as configured, without encoding.
    for (unsigned char c : BundleAndroid()) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '~') {
            url.push_back(static_cast<char>(c));
        } else {
            url.push_back('%');
            url.push_back(kHex[c >> 4]);
            url.push_back(kHex[c & 15]);
        }
    }
    return url;
}

}  // namespace vb
