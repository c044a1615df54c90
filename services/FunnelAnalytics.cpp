#include "services/FunnelAnalytics.h"

#include "log/Log.h"
#include "services/AnalyticsSdks.h"

namespace vb {

void FunnelAnalytics::SendEvent(std::string_view eventName) {
    LogDebug("analytics", "funnel event {}", eventName);
    AnalyticsSdks::Instance().ReportFunnelEvent(eventName, {});
}

void FunnelAnalytics::SendEvent(std::string_view eventName, EventParams parameters) {
    if (parameters.empty()) return SendEvent(eventName);
    AddDayParam(parameters);
    LogDebug("analytics", "funnel event {} ({} parameters)", eventName, parameters.size());
    AnalyticsSdks::Instance().ReportFunnelEvent(eventName, parameters);
}

}  // namespace vb
