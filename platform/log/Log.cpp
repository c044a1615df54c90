/*
 * Drops log lines below their category's threshold, counts the rest by level and passes them to
 * stderr and to the registered sinks. All settings, sinks and counters live in one state object,
 * which the static Log methods share. Write does the filtering and delivery, Configure turns a
 * text spec into threshold calls, and LogCapture is a sink tied to the lifetime of an object.
 */
#include "log/Log.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace vb {
namespace {

struct LogState {
    LogLevel threshold = LogLevel::Info;
    // std::less<> lets Write look up a string_view without building a std::string for each line.
    std::map<std::string, LogLevel, std::less<>> categoryThreshold;
    bool toStderr = true;
    std::vector<std::pair<int, Log::Sink>> sinks;
    // Ids only grow, so the id of a removed sink is not handed out again.
    int nextSink = 1;
    std::array<long, kLogLevelCount> counts{};
};

LogState& State() {
    static LogState state;
    return state;
}

bool ParseLevel(std::string_view s, LogLevel& out) {
    static constexpr std::pair<std::string_view, LogLevel> kNames[] = {
        {"debug", LogLevel::Debug}, {"info", LogLevel::Info}, {"warning", LogLevel::Warning},
        {"error", LogLevel::Error}};
    for (auto [name, level] : kNames) {
        if (s == name) {
            out = level;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    static constexpr std::string_view kNames[] = {"debug", "info", "warning", "error"};
    return kNames[static_cast<int>(level)];
}

void Log::Write(LogLevel level, std::string_view category, std::string_view text) {
    LogState& s = State();
    LogLevel threshold = s.threshold;
    // A category's own threshold replaces the general one in both directions: with
    // "warning,traffic=debug" a debug line of traffic passes while an info line of another
    // category is dropped.
    if (auto it = s.categoryThreshold.find(category); it != s.categoryThreshold.end()) threshold = it->second;
    if (level < threshold) return;
    ++s.counts[static_cast<int>(level)];
    if (s.toStderr) {
        // string_view need not end in a null, so each part is printed with its length.
        std::fprintf(stderr, "[%.*s] %.*s: %.*s\n", static_cast<int>(LogLevelName(level).size()),
                     LogLevelName(level).data(), static_cast<int>(category.size()), category.data(),
                     static_cast<int>(text.size()), text.data());
    }
    // The line holds views that may die after this call; a sink that keeps text has to copy it.
    const LogLine line{level, category, text};
    for (auto& [id, sink] : s.sinks) sink(line);
}

void Log::SetThreshold(LogLevel level) { State().threshold = level; }

void Log::SetCategoryThreshold(std::string_view category, LogLevel level) {
    State().categoryThreshold[std::string(category)] = level;
}

bool Log::Configure(std::string_view spec) {
    // Items take effect as they are read: "debug,foo" sets the threshold to debug and then returns
    // false. An empty spec changes nothing and succeeds, and so does a trailing comma, but ",info"
    // fails on its empty first item.
    while (!spec.empty()) {
        const size_t comma = spec.find(',');
        const std::string_view item = spec.substr(0, comma);
        spec = comma == std::string_view::npos ? std::string_view{} : spec.substr(comma + 1);
        const size_t eq = item.find('=');
        LogLevel level;
        if (eq == std::string_view::npos) {
            if (!ParseLevel(item, level)) return false;
            SetThreshold(level);
        } else {
            if (eq == 0 || !ParseLevel(item.substr(eq + 1), level)) return false;
            SetCategoryThreshold(item.substr(0, eq), level);
        }
    }
    return true;
}

void Log::SetStderr(bool on) { State().toStderr = on; }

int Log::AddSink(Sink sink) {
    LogState& s = State();
    s.sinks.emplace_back(s.nextSink, std::move(sink));
    return s.nextSink++;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& p) { return p.first == id; });
}

std::array<long, kLogLevelCount> Log::Counts() { return State().counts; }
void Log::ResetCounts() { State().counts = {}; }

// The sink captures this, so the object must stay at its address until the destructor removes the
// sink.
LogCapture::LogCapture()
    : m_sink(Log::AddSink([this](const LogLine& l) {
          m_lines.push_back({l.level, std::string(l.category), std::string(l.text)});
      })) {}

LogCapture::~LogCapture() { Log::RemoveSink(m_sink); }

bool LogCapture::Contains(std::string_view fragment) const {
    // Searches the text only, not the category.
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const Entry& e) { return e.text.find(fragment) != std::string::npos; });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(m_lines.begin(), m_lines.end(), [&](const Entry& e) { return e.level == level; }));
}

}  // namespace vb
