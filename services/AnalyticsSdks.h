#pragma once
// Local stand-ins for the outside services the analytics facades feed. Both analytics channels append one
// JSON object per event, {"channel", "event", "params", "time"}, to analytics.jsonl in the save folder;
// each line is handed to the system in one write as soon as it is sent, so it survives a kill of the game
// after the call returns. The engine's analytics service keeps the typed events in memory. The
// attribution and social network SDKs only write log lines. No key is ever logged.
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

#include "scene/World.h"
#include "services/AnalyticsEvent.h"

namespace vb {

class AnalyticsSdks : public WorldService {
public:
    static AnalyticsSdks& Instance();

    static constexpr const char* kEventFile = "analytics.jsonl";
    // The event file is rotated before it grows past this (one older file is kept beside it).
    static constexpr long kMaxFileBytes = 1L << 20;
    static constexpr const char* kMainChannel = "main";
    static constexpr const char* kFunnelChannel = "funnel";
    // The engine service keeps the newest events only; a long run must not grow without bound.
    static constexpr size_t kMaxEngineEvents = 10000;

    AnalyticsSdks() = default;
    ~AnalyticsSdks() override;
    AnalyticsSdks(const AnalyticsSdks&) = delete;
    AnalyticsSdks& operator=(const AnalyticsSdks&) = delete;

    // The analytics SDK: started with its key, crash reporting and its own logging; events with text values.
    void StartAnalyticsSdk(const std::string& key, bool crashReporting, int logLevel);
    void LogAnalyticsEvent(std::string_view name, const EventTextParams& params);
    int AnalyticsSdkStarts() const { return m_analyticsStarts; }

    // The second analytics SDK (funnel channel): events with typed values.
    void ReportFunnelEvent(std::string_view name, const EventParams& params);

    // The engine's own analytics service.
    struct EngineEvent {
        std::string name;
        EventParams params;
    };
    void SendEngineEvent(std::string_view name, const EventParams& params);
    const std::deque<EngineEvent>& EngineEvents() const { return m_engineEvents; }

    // The attribution SDK.
    void InitAttribution(const std::string& devKey, const std::string& appId);
    void StartAttributionTracking();
    int AttributionStarts() const { return m_attributionStarts; }

    // The social network SDK (never a logged-in user on this platform).
    bool SocialIsInitialized() const { return m_socialInitialized; }
    bool SocialIsLoggedIn() const { return false; }
    void InitSocial(const std::function<void()>& onComplete);
    void SocialActivateApp();
    void SocialLogEvent(std::string_view name, const EventParams& params);
    int SocialActivations() const { return m_socialActivations; }

    // The file the channels append to; empty while the game has no save folder.
    std::filesystem::path EventFilePath() const;

private:
    void Append(const std::string& line);
    bool EnsureFile();
    bool OpenFile();
    void DropTornTail();
    void Rotate();

    int m_fd = -1;
    std::string m_openFolder;  // the save folder the event file was opened in
    bool m_fileChecked = false;
    bool m_freshLine = false;      // the file may end inside a line: the next one starts on its own
    bool m_appendFailing = false;  // reported once until a line gets out again
    int m_analyticsStarts = 0;
    int m_attributionStarts = 0;
    bool m_attributionReady = false;
    bool m_socialInitialized = false;
    int m_socialActivations = 0;
    std::deque<EngineEvent> m_engineEvents;
};

}  // namespace vb
