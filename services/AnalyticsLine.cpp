/*
 * Builds an event line by appending pieces to one string, with one template serving both the text
 * and the typed parameter lists. Every text, parameter names included, passes through
 * AppendJsonString, which escapes control characters and replaces malformed UTF-8. The only raw
 * newline in a line is therefore its last character, which is what lets a reader of the file find
 * whole lines.
 */
#include "services/AnalyticsLine.h"

#include <cstdint>

namespace vb {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one.
size_t Utf8Length(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t c = b(i);
    size_t n;
    uint32_t min;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused here, before the loop reads past it.
    if (i + n > s.size()) return 0;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. For E2 82 AC, cp starts at 0x2, becomes 0x82 and ends as 0x20AC.
    uint32_t cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80. Surrogates and values
    // above U+10FFFF are not valid UTF-8 either.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const size_t n = Utf8Length(text, i);
            if (n == 0) {
                out += kReplacement;
                // Skipping a single byte lets decoding resume at the next one, so E2 followed by
                // "A" keeps the "A", while a cut-off E2 82 yields two replacement characters.
                ++i;
            } else {
                out.append(text.substr(i, n));
                i += n;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out.push_back(kHex[c >> 4]);
                    out.push_back(kHex[c & 15]);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
        ++i;
    }
    out.push_back('"');
}

namespace {

// Overload resolution in Line picks between the two AppendValue forms: a level of 4 is written as
// "4" from a text list and as a bare 4 from a typed one.
void AppendValue(std::string& out, const std::string& text) {
    AppendJsonString(out, text);
}

void AppendValue(std::string& out, const EventValue& value) {
    switch (value.kind()) {
        case EventValue::Kind::Text:
            AppendJsonString(out, value.AsText());
            break;
        case EventValue::Kind::Bool:
            out += value.AsBool() ? "true" : "false";
            break;
        case EventValue::Kind::Int:
            out += std::to_string(value.AsInt());
            break;
    }
}

template <typename Params>
std::string Line(std::string_view channel, std::string_view event, const Params& params,
                 std::string_view time) {
    std::string out;
    // This is only a size estimate to save reallocations; longer lines still grow the string.
    out.reserve(96 + params.size() * 24);
    out += "{\"channel\":";
    AppendJsonString(out, channel);
    out += ",\"event\":";
    AppendJsonString(out, event);
    out += ",\"params\":{";
    for (size_t i = 0; i < params.size(); ++i) {
        if (i) out.push_back(',');
        AppendJsonString(out, params[i].first);
        out.push_back(':');
        AppendValue(out, params[i].second);
    }
    out += "},\"time\":";
    AppendJsonString(out, time);
    out += "}\n";
    return out;
}

}  // namespace

std::string AnalyticsLine(std::string_view channel, std::string_view event, const EventTextParams& params,
                          std::string_view time) {
    return Line(channel, event, params, time);
}

std::string AnalyticsLine(std::string_view channel, std::string_view event, const EventParams& params,
                          std::string_view time) {
    return Line(channel, event, params, time);
}

}  // namespace vb
