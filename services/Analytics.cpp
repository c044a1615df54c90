/*
 * Turns one event into two records: the analytics SDK gets the values as text, the engine service
 * gets them typed. The started flag sits in a world service, so it belongs to the current World
 * rather than to the process. Sending does not consult that flag.
 */
#include "services/Analytics.h"

#include "log/Log.h"
#include "scenefile/ComponentRegistry.h"
#include "services/AnalyticsSdks.h"
#include "services/CoreConfig.h"
#include "services/FunnelAnalytics.h"

namespace vb {
namespace {

struct AnalyticsState : WorldService {
    bool _isInitialized = false;
};

}  // namespace

void Analytics::Initialize() {
    AnalyticsState& state = World::Current().Service<AnalyticsState>();
    AnalyticsSdks& sdks = AnalyticsSdks::Instance();
    // The flag covers the analytics SDK alone; a second Initialize in the same World repeats just
    // the two attribution calls below.
    if (!state._isInitialized) {
        state._isInitialized = true;
        sdks.StartAnalyticsSdk(CoreConfig::AnalyticsKeyAndroid(), /*crashReporting=*/true, kSdkLogLevel);
    }
    // This has to come first: StartAttributionTracking gives up with a warning until
    // InitAttribution has run.
    sdks.InitAttribution(CoreConfig::AttributionKey(), CoreConfig::AppID_IOS());
    sdks.StartAttributionTracking();
}

bool Analytics::IsInitialized() {
    return World::Current().Service<AnalyticsState>()._isInitialized;
}

void Analytics::SendEvent(std::string_view eventName) {
    AnalyticsSdks& sdks = AnalyticsSdks::Instance();
    sdks.LogAnalyticsEvent(eventName, {});
    sdks.SendEngineEvent(eventName, {});
}

void Analytics::SendEvent(std::string_view eventName, EventParams parameters) {
    if (parameters.empty()) return SendEvent(eventName);
    // The list was taken by value, so "day" is added to this copy and both channels below see the
    // same parameters.
    AddDayParam(parameters);
    AnalyticsSdks& sdks = AnalyticsSdks::Instance();
    sdks.LogAnalyticsEvent(eventName, ToStrStr(parameters));
    sdks.SendEngineEvent(eventName, parameters);
}

EventTextParams Analytics::ToStrStr(const EventParams& parameters) {
    EventTextParams out;
    out.reserve(parameters.size());
    for (const auto& [name, value] : parameters) out.emplace_back(name, value.Text());
    return out;
}

void RegisterServicesComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<Analytics>();
    registry.Register<FunnelAnalytics>();
}

}  // namespace vb
