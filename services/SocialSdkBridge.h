#pragma once
// The bridge to the social network SDK, started once so that it records app activations.
#include <string_view>

#include "scene/World.h"
#include "services/AnalyticsEvent.h"

namespace vb {

class SocialSdkBridge : public WorldService {
public:
    static SocialSdkBridge& Instance();

    // Set when the SDK reported its start finished while no user is logged in.
    bool IsInitialized() const { return m_isInitialized; }

    void InitSocialSdk();
    void OnSocialSdkInitComplete();
    // App events, recorded only once the SDK runs.
    void SendEvent(std::string_view name);
    void SendEvent(std::string_view name, const EventParams& parameters);
    void Login() {}
    void Logout() {}

private:
    bool m_isInitialized = false;
};

}  // namespace vb
