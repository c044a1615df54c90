#pragma once
// The engine log: leveled, per category ("voxel", "crew", "traffic", "ui", "ads", ...), counted per level.
#include <fmt/format.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };
inline constexpr int kLogLevelCount = 4;
std::string_view LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string_view category;
    std::string_view text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Write(LogLevel level, std::string_view category, std::string_view text);

    // Lines below the threshold of their category are dropped (and not counted).
    static void SetThreshold(LogLevel level);
    static void SetCategoryThreshold(std::string_view category, LogLevel level);
    // Parses "debug", "traffic=debug,voxel=warning" and the like; false on a malformed spec.
    static bool Configure(std::string_view spec);
    static void SetStderr(bool on);

    // Extra sinks (the debug console, tests); returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    static std::array<long, kLogLevelCount> Counts();
    static void ResetCounts();
};

template <typename... Args>
void LogDebug(std::string_view category, fmt::format_string<Args...> f, Args&&... args) {
    Log::Write(LogLevel::Debug, category, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void LogInfo(std::string_view category, fmt::format_string<Args...> f, Args&&... args) {
    Log::Write(LogLevel::Info, category, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void LogWarning(std::string_view category, fmt::format_string<Args...> f, Args&&... args) {
    Log::Write(LogLevel::Warning, category, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void LogError(std::string_view category, fmt::format_string<Args...> f, Args&&... args) {
    Log::Write(LogLevel::Error, category, fmt::format(f, std::forward<Args>(args)...));
}

// Collects every line written while it lives; tests use it to see what was logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Entry {
        LogLevel level;
        std::string category;
        std::string text;
    };
    const std::vector<Entry>& Lines() const { return m_lines; }
    bool Contains(std::string_view fragment) const;
    int Count(LogLevel level) const;

private:
    int m_sink;
    std::vector<Entry> m_lines;
};

}  // namespace vb
