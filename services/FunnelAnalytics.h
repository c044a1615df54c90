#pragma once
// The funnel channel: a smaller set of events in its own naming, reported with typed values to the
// second analytics SDK. "day" is added to every event with parameters unless the caller set it.
#include <string_view>

#include "scene/Component.h"
#include "services/AnalyticsEvent.h"

namespace vb {

class FunnelAnalytics : public Component {
public:
    static constexpr const char* kTypeName = "FunnelAnalytics";

    static void SendEvent(std::string_view eventName);
    static void SendEvent(std::string_view eventName, EventParams parameters);
    // Up to four (name, value) pairs, in order.
    template <typename... Rest>
    static void SendEvent(std::string_view eventName, std::string_view param, EventValue value,
                          Rest&&... rest) {
        static_assert(sizeof...(Rest) % 2 == 0, "parameters come as name, value pairs");
        static_assert(sizeof...(Rest) / 2 < 4, "at most four parameter pairs");
        EventParams params;
        AppendEventPairs(params, param, std::move(value), std::forward<Rest>(rest)...);
        SendEvent(eventName, std::move(params));
    }
    static void Init(bool /*firstStart*/) {}

    template <typename V>
    void Visit(V&) {}
};

}  // namespace vb
