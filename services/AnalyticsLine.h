#pragma once
// One line of the analytics event file: {"channel":..,"event":..,"params":{..},"time":..}. Written by hand
// rather than through a JSON tree: events are frequent and the layout is fixed.
#include <string>
#include <string_view>

#include "services/AnalyticsEvent.h"

namespace vb {

// Appends `text` as a JSON string; bytes that are not UTF-8 become U+FFFD, so any text gives valid JSON.
void AppendJsonString(std::string& out, std::string_view text);

// The whole line, newline included: text values, or typed values (numbers and booleans as JSON ones).
std::string AnalyticsLine(std::string_view channel, std::string_view event, const EventTextParams& params,
                          std::string_view time);
std::string AnalyticsLine(std::string_view channel, std::string_view event, const EventParams& params,
                          std::string_view time);

}  // namespace vb
