/*
 * Appends events from the main and funnel channels to one file through a shared path:
 * AnalyticsLine builds the text, Append makes sure the file of the current save folder is open,
 * rotates it when needed and writes. A failed write is rolled back to the previous end of the
 * file, or flagged so that the next line starts fresh. Engine events stay in a bounded queue in
 * memory, and the attribution and social calls merely change flags or counters and log.
 */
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

// The lambda takes unsigned char because the cctype functions are undefined for negative char
// values.
bool KeyHasForm(const std::string& key, size_t length, bool upperOnly) {
    return key.size() == length && std::all_of(key.begin(), key.end(), [&](unsigned char c) {
               return std::isdigit(c) || (upperOnly ? std::isupper(c) : std::isalpha(c));
           });
}

// The check has no effect beyond the log: the caller carries on with any key. The messages name
// the SDK and leave the key out.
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
    // After a failed open m_fd is -1 while the folder is still remembered, so later events return
    // false here without a retry or another message. A changed save folder is what leads to a new
    // attempt.
    if (m_fileChecked && folder.native() == m_openFolder) return m_fd >= 0;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_fileChecked = true;
    m_openFolder = folder.native();
    if (folder.empty()) {
        LogInfo("analytics", "no save folder: analytics events are not written to a file");
        return false;
    }
    return OpenFile();
}

bool AnalyticsSdks::OpenFile() {
    const fs::path path = EventFilePath();
    // Read access is needed because DropTornTail reads the file back, and O_APPEND makes each
    // write land at the current end, also after a truncation.
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        LogError("analytics", "cannot open {}: {}; events are not written", path.string(),
                 std::strerror(errno));
        return false;
    }
    DropTornTail();
    return true;
}

// A line cut short (the game killed mid-write, a full disk) is cut off, so the file holds whole lines only.
void AnalyticsSdks::DropTornTail() {
    // Searches backwards in blocks for the last newline and cuts after it. With 5000 bytes and the
    // last newline at offset 4899, the first block covers 904 to 5000 and end becomes 4900. A file
    // without a newline is emptied; a failed seek gives -1, which skips both the loop and the cut.
    const off_t size = ::lseek(m_fd, 0, SEEK_END);
    off_t end = size;
    char block[4096];
    while (end > 0) {
        const off_t from = std::max<off_t>(0, end - static_cast<off_t>(sizeof block));
        // A failed or short read ends the search and leaves the file as it is.
        if (::pread(m_fd, block, static_cast<size_t>(end - from), from) != end - from) return;
        if (const void* newline = ::memrchr(block, '\n', static_cast<size_t>(end - from))) {
            end = from + (static_cast<const char*>(newline) - block) + 1;
            break;
        }
        end = from;
    }
    // If the cut fails, the flag makes Append put a newline first, so the fragment does not run
    // into the next event.
    if (end != size && ::ftruncate(m_fd, end) != 0) m_freshLine = true;
}

// The file is kept below kMaxFileBytes: the full one becomes analytics.jsonl.1 (replacing the one before)
// and a new one starts.
void AnalyticsSdks::Rotate() {
    const fs::path path = EventFilePath();
    std::error_code ec;
    // The rename comes before the close so that, if it fails, the descriptor is still usable and
    // events keep going to the oversized file; the next event tries again.
    fs::rename(path, path.string() + ".1", ec);
    if (ec) {
        LogWarning("analytics", "cannot rotate {}: {}", path.string(), ec.message());
        return;
    }
    ::close(m_fd);
    m_fd = -1;
    m_freshLine = false;
    OpenFile();
}

void AnalyticsSdks::Append(const std::string& line) {
    if (!EnsureFile()) return;
    // The offset serves twice: as the current size for the rotation test and as the point to cut
    // back to when a write fails. It is taken again after a rotation for that reason.
    off_t start = ::lseek(m_fd, 0, SEEK_END);
    // With the limit at 1048576, a 100-byte line at offset 1048500 would reach 1048600 and rotates
    // first. Requiring start > 0 stops a single line longer than the limit from rotating an empty
    // file.
    if (start >= 0 && start + static_cast<off_t>(line.size()) > kMaxFileBytes && start > 0) {
        Rotate();
        if (m_fd < 0) return;
        start = ::lseek(m_fd, 0, SEEK_END);
    }
    // One append per event (the file is opened for appending, so lines never interleave).
    const std::string text = m_freshLine ? "\n" + line : line;
    const char* p = text.data();
    size_t left = text.size();
    // write may accept fewer bytes than asked, so the loop continues with the rest; an interrupted
    // call is simply repeated.
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Saved now because ftruncate below can overwrite errno before it is logged.
            const int error = errno;
            // Cut the part that got out; where that fails, the next line starts on a line of its own.
            m_freshLine = start < 0 || ::ftruncate(m_fd, start) != 0;
            if (!m_appendFailing)
                LogError("analytics", "cannot append to {}: {}; events are dropped until writing works again",
                         EventFilePath().string(), std::strerror(error));
            m_appendFailing = true;
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Both flags are cleared once the whole text is out, so a later failure is reported again.
    m_freshLine = false;
    m_appendFailing = false;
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
    // Dropping the oldest entry before adding keeps the queue at kMaxEngineEvents at most.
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
    // Set before the callback runs, so a callback that asks SocialIsInitialized gets true. The
    // callback is invoked synchronously, on every call.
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
