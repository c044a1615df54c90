#include "services/AnalyticsSdks.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "game/TimeAntiCheat.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "services/AnalyticsLine.h"

namespace vb {
namespace fs = std::filesystem;
namespace {

// The shapes the outside SDKs expect of their keys; a key of another shape is reported, never shown.
constexpr size_t kAnalyticsKeyLength = 20;    // upper-case letters and digits
constexpr size_t kAttributionKeyLength = 22;  // letters and digits

bool KeyHasForm(const std::string& key, size_t length, bool upperOnly) {
    return key.size() == length && std::all_of(key.begin(), key.end(), [&](unsigned char c) {
               return std::isdigit(c) || (upperOnly ? std::isupper(c) : std::isalpha(c));
           });
}

void CheckKey(std::string_view what, const std::string& key, size_t length, bool upperOnly) {
    if (key.empty())
        LogInfo("analytics", "{}: no key configured (local stand-in)", what);
    else if (!KeyHasForm(key, length, upperOnly))
        LogWarning("analytics", "{}: the configured key has an unexpected form", what);
}

std::string Now() {
    return FormatDateTime(TimeAntiCheat::Instance().TimeNow());
}

}  // namespace

AnalyticsSdks& AnalyticsSdks::Instance() {
    return World::Current().Service<AnalyticsSdks>();
}

AnalyticsSdks::~AnalyticsSdks() {
    if (m_fd >= 0) ::close(m_fd);
}

fs::path AnalyticsSdks::EventFilePath() const {
    const fs::path folder = PrefStore::Instance().Folder();
    return folder.empty() ? fs::path() : folder / kEventFile;
}

// Opens the event file of the current save folder once; a folder that fails is reported once, not per event.
bool AnalyticsSdks::EnsureFile() {
    const fs::path& folder = PrefStore::Instance().Folder();
    if (m_fileChecked && folder.native() == m_openFolder) return m_fd >= 0;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_fileChecked = true;
    m_openFolder = folder.native();
    if (folder.empty()) {
        LogInfo("analytics", "no save folder: analytics events are not written to a file");
        return false;
    }
    const fs::path path = folder / kEventFile;
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0)
        LogError("analytics", "cannot open {}: {}; events are not written", path.string(),
                 std::strerror(errno));
    return m_fd >= 0;
}

void AnalyticsSdks::Append(const std::string& line) {
    if (!EnsureFile()) return;
    // One append per event (the file is opened for appending, so lines never interleave).
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            LogError("analytics", "cannot append to {}: {}", EventFilePath().string(), std::strerror(errno));
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void AnalyticsSdks::StartAnalyticsSdk(const std::string& key, bool crashReporting, int logLevel) {
    ++m_analyticsStarts;
    CheckKey("analytics SDK", key, kAnalyticsKeyLength, true);
    LogInfo("analytics", "analytics SDK started (crash reporting {}, log level {})",
            crashReporting ? "on" : "off", logLevel);
}

void AnalyticsSdks::LogAnalyticsEvent(std::string_view name, const EventTextParams& params) {
    Append(AnalyticsLine(kMainChannel, name, params, Now()));
}

void AnalyticsSdks::ReportFunnelEvent(std::string_view name, const EventParams& params) {
    Append(AnalyticsLine(kFunnelChannel, name, params, Now()));
}

void AnalyticsSdks::SendEngineEvent(std::string_view name, const EventParams& params) {
    if (m_engineEvents.size() >= kMaxEngineEvents) m_engineEvents.pop_front();
    m_engineEvents.push_back({std::string(name), params});
}

void AnalyticsSdks::InitAttribution(const std::string& devKey, const std::string& appId) {
    CheckKey("attribution SDK", devKey, kAttributionKeyLength, false);
    m_attributionReady = true;
    LogInfo("analytics", "attribution SDK initialised ({})", appId.empty() ? "no app id" : "with an app id");
}

void AnalyticsSdks::StartAttributionTracking() {
    if (!m_attributionReady) {
        LogWarning("analytics", "attribution SDK: tracking started before initialisation");
        return;
    }
    ++m_attributionStarts;
    LogInfo("analytics", "attribution SDK tracking started");
}

void AnalyticsSdks::InitSocial(const std::function<void()>& onComplete) {
    m_socialInitialized = true;
    LogInfo("analytics", "social SDK initialised");
    if (onComplete) onComplete();
}

void AnalyticsSdks::SocialActivateApp() {
    ++m_socialActivations;
    LogInfo("analytics", "social SDK: app activation recorded");
}

void AnalyticsSdks::SocialLogEvent(std::string_view name, const EventParams& params) {
    LogInfo("analytics", "social SDK: app event {} ({} parameters)", name, params.size());
}

}  // namespace vb
