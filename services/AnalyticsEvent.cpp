/*
 * Treats event parameters as an ordered list searched by name from the front, and renders single
 * values as text. Setting a known name replaces its value in place: level 1, grade 2, then level 3
 * gives level 3, grade 2.
 */
#include "services/AnalyticsEvent.h"

#include "game/Stats.h"

namespace vb {

std::string EventValue::Text() const {
    switch (m_kind) {
        case Kind::Int:
            return std::to_string(m_number);
        case Kind::Bool:
            return m_number ? "True" : "False";
        case Kind::Text:
            break;
    }
    return m_text;
}

void SetEventParam(EventParams& params, std::string_view name, EventValue value) {
    for (auto& [n, v] : params)
        if (n == name) {
            v = std::move(value);
            return;
        }
    params.emplace_back(std::string(name), std::move(value));
}

// The result points into the vector, so appending a parameter afterwards may leave it dangling.
const EventValue* FindEventParam(const EventParams& params, std::string_view name) {
    for (const auto& [n, v] : params)
        if (n == name) return &v;
    return nullptr;
}

void AddDayParam(EventParams& params) {
    if (params.empty() || FindEventParam(params, "day")) return;
    params.emplace_back("day", Stats::Instance().DaysFromStart());
}

}  // namespace vb
