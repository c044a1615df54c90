/*
 * Starts the social SDK when needed and then reports an app activation. If the SDK already runs,
 * the activation goes out at once; otherwise it waits for the completion callback, which checks
 * again that the SDK is initialized. Events sent before that are dropped, not queued.
 */
#include "services/SocialSdkBridge.h"

#include "log/LogText.h"
#include "services/AnalyticsSdks.h"
#include "services/OutTo.h"

namespace vb {

SocialSdkBridge& SocialSdkBridge::Instance() {
    return World::Current().Service<SocialSdkBridge>();
}

void SocialSdkBridge::InitSocialSdk() {
    AnalyticsSdks& sdk = AnalyticsSdks::Instance();
    const bool ready = sdk.SocialIsInitialized();
    OutTo::Out(std::string("Social SDK initialized: ") + TrueFalse(ready));
    // The callback holds a raw pointer to this service, which therefore has to outlive the pending
    // start.
    if (!ready)
        sdk.InitSocial([this] { OnSocialSdkInitComplete(); });
    else
        sdk.SocialActivateApp();
}

void SocialSdkBridge::OnSocialSdkInitComplete() {
    AnalyticsSdks& sdk = AnalyticsSdks::Instance();
    const bool loggedIn = sdk.SocialIsLoggedIn();
    OutTo::Out(std::string("Social SDK user logged in: ") + TrueFalse(loggedIn));
    if (sdk.SocialIsInitialized()) sdk.SocialActivateApp();
    if (!loggedIn) m_isInitialized = true;
}

void SocialSdkBridge::SendEvent(std::string_view name) {
    SendEvent(name, {});
}

void SocialSdkBridge::SendEvent(std::string_view name, const EventParams& parameters) {
    AnalyticsSdks& sdk = AnalyticsSdks::Instance();
    if (sdk.SocialIsInitialized()) sdk.SocialLogEvent(name, parameters);
}

}  // namespace vb
