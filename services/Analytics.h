#pragma once
// The main analytics channel: every event goes to the analytics SDK (values as text) and to the engine's
// analytics service (typed values). Its state is class-wide (per running game); the scene component only
// starts it when its object starts.
//
//   Analytics::SendEvent("LEVEL_COMPL", "level", Stats::Instance().level() + 1);
//   Analytics::SendEvent("UPGRADE_BTN", {{"name", "speed"}, {"grade", 2}, {"level", 4}});
#include <string_view>

#include "scene/Component.h"
#include "services/AnalyticsEvent.h"

namespace vb {

class Analytics : public Component {
public:
    static constexpr const char* kTypeName = "Analytics";
    static constexpr int kSdkLogLevel = 2;

    // Starts the analytics SDK (once per run) and the attribution SDK (on every call).
    static void Initialize();
    static bool IsInitialized();
    static bool IsEnabled() { return true; }

    static void SendEvent(std::string_view eventName);
    // "day" is added to an event with parameters unless the caller set it.
    static void SendEvent(std::string_view eventName, EventParams parameters);
    // Up to six (name, value) pairs, in order.
    template <typename... Rest>
    static void SendEvent(std::string_view eventName, std::string_view param, EventValue value,
                          Rest&&... rest) {
        static_assert(sizeof...(Rest) % 2 == 0, "parameters come as name, value pairs");
        static_assert(sizeof...(Rest) / 2 < 6, "at most six parameter pairs");
        EventParams params;
        AppendEventPairs(params, param, std::move(value), std::forward<Rest>(rest)...);
        SendEvent(eventName, std::move(params));
    }

    static EventTextParams ToStrStr(const EventParams& parameters);
    static void onAppPause(bool /*pauseStatus*/) {}

    void Start() override { Initialize(); }
    template <typename V>
    void Visit(V&) {}
};

// Registers the component types of the services (scene files name them).
void RegisterServicesComponents();

}  // namespace vb
