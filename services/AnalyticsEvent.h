#pragma once
// Analytics event parameters: named values that are whole numbers, booleans or texts, in the order given.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vb {

class EventValue {
public:
    enum class Kind { Int, Bool, Text };

    EventValue(int v)
        : m_kind(Kind::Int), m_number(v) {}  // NOLINT: values are written as literals at every call
    EventValue(bool v) : m_kind(Kind::Bool), m_number(v ? 1 : 0) {}          // NOLINT
    EventValue(std::string v) : m_kind(Kind::Text), m_text(std::move(v)) {}  // NOLINT
    EventValue(std::string_view v) : m_kind(Kind::Text), m_text(v) {}        // NOLINT
    EventValue(const char* v) : m_kind(Kind::Text), m_text(v ? v : "") {}    // NOLINT
    // Other kinds (floats, 64-bit or unsigned counts) are turned into one of the above by the caller.
    template <typename T>
    EventValue(T) = delete;

    Kind kind() const { return m_kind; }
    int AsInt() const { return m_number; }  // Int and Bool (0 or 1)
    bool AsBool() const { return m_number != 0; }
    const std::string& AsText() const { return m_text; }  // Text; empty for the others
    // Whole numbers as decimal digits, booleans as "True" or "False", texts as they are.
    std::string Text() const;
    friend bool operator==(const EventValue&, const EventValue&) = default;

private:
    Kind m_kind;
    int m_number = 0;
    std::string m_text;
};

using EventParam = std::pair<std::string, EventValue>;
using EventParams = std::vector<EventParam>;
using EventTextParams = std::vector<std::pair<std::string, std::string>>;

// Sets `name` (replacing an earlier value of that name, so a name appears once).
void SetEventParam(EventParams& params, std::string_view name, EventValue value);
const EventValue* FindEventParam(const EventParams& params, std::string_view name);

// Every event with at least one parameter carries "day", the days since the first start, unless the
// caller set it; an event without parameters carries nothing.
void AddDayParam(EventParams& params);

inline void AppendEventPairs(EventParams&) {}
template <typename... Rest>
void AppendEventPairs(EventParams& params, std::string_view name, EventValue value, Rest&&... rest) {
    SetEventParam(params, name, std::move(value));
    AppendEventPairs(params, std::forward<Rest>(rest)...);
}

}  // namespace vb
