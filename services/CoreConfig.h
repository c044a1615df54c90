#pragma once
// The identifiers and keys the outside SDKs need. They are build settings, never written in the code:
// assets/config/settings.json holds the shipped values, and settings.json in the save folder overrides
// any of them. None of them is ever logged.
#include <string>
#include <string_view>

#include "scene/World.h"

namespace vb {

class CoreConfig : public WorldService {
public:
    static constexpr const char* kAssetPath = "config/settings.json";
    static constexpr const char* kFileName = "settings.json";
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    CoreConfig();

    // The settings of the current World (read on first use).
    static const std::string& BundleIOS();
    static const std::string& BundleAndroid();
    static const std::string& AppID_IOS();
    static const std::string& AnalyticsKeyIOS();
    static const std::string& AnalyticsKeyAndroid();
    static const std::string& AttributionKey();
    static const std::string& SecondAttributionKey();
    // The store's app-details address, to which the app identifier is appended.
    static const std::string& StoreDetailsUrl();
    // The ad mediation SDK's key and the ad units of the three placements (their form is checked by the
    // ads bridge, which uses them).
    static const std::string& AdSdkKey();
    static const std::string& AdInterstitialUnitId();
    static const std::string& AdRewardedUnitId();
    static const std::string& AdBannerUnitId();
    // The game's profile page on the social network, offered by the win window.
    static const std::string& SocialProfileUrl();

    // The web address of the game's store page.
    static std::string GetMyURL();

    // Applies one settings document (JSON object of texts); `source` names it in error lines.
    void Apply(std::string_view text, const std::string& source);

private:
    static CoreConfig& Current();

    std::string m_bundleIOS, m_bundleAndroid, m_appIdIOS, m_analyticsKeyIOS, m_analyticsKeyAndroid,
        m_attributionKey, m_secondAttributionKey, m_storeDetailsUrl, m_adSdkKey, m_adInterstitialUnitId,
        m_adRewardedUnitId, m_adBannerUnitId, m_socialProfileUrl;
};

}  // namespace vb
