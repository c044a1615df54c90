/*
 * Passes funnel events on to the shared analytics object; an event whose parameter list is empty
 * goes out bare, with no day added.
 */
#include "services/FunnelAnalytics.h"

#include "services/AnalyticsSdks.h"

namespace vb {

void FunnelAnalytics::SendEvent(std::string_view eventName) {
    AnalyticsSdks::Instance().ReportFunnelEvent(eventName, {});
}

void FunnelAnalytics::SendEvent(std::string_view eventName, EventParams parameters) {
    if (parameters.empty()) return SendEvent(eventName);
    AddDayParam(parameters);
    AnalyticsSdks::Instance().ReportFunnelEvent(eventName, parameters);
}

}  // namespace vb
