/*
 * Writes the results of a balance run as a single HTML page: a table of figures per strategy, a
 * table of where each one stalls, and the plots. WriteHtmlReport builds the whole page in one
 * string from top to bottom and then writes it out. The helpers above it each return a finished
 * fragment, so text from outside is escaped where it enters a fragment and the fragments
 * themselves are inserted as they are. Plot files are read back from disk, so they must exist
 * before the report is written. Their bytes go into the page itself, which then needs no files
 * beside it.
 */
#include "HtmlReport.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace vb::balance {
namespace {

// Turns each three bytes into four digits of six bits, filling an incomplete last group with zero
// bits and "=". The single byte "M" (77) gives the digits 19 and 16 and two pads: "TQ==".
std::string Base64(const std::string& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const auto byte = [&](size_t k) {
            // The cast matters where char is signed: a byte of 0x80 or more would otherwise extend
            // its sign into the bits of its neighbours.
            return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u;
        };
        const unsigned v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

// Covers element text and attributes in double quotes. A single quote passes unchanged, so the
// result must not go into an attribute quoted with one.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Number(const Json& v) {
    // Integers are tested first because is_number() holds for them too: 3 prints as "3" and 3.5 as
    // "3.50". Anything else, null included, becomes a dash.
    if (v.is_number_integer()) return fmt::format("{}", v.get<long long>());
    if (v.is_number()) return fmt::format("{:.2f}", v.get<double>());
    return "–";
}

// Buildings finished by that hour, or a dash past the end of the run.
std::string AtHour(const Strategy& s, double hour, double hours) {
    // The small tolerance keeps rounding from turning the column at the very end of the run into a
    // dash. An 8 hour run shows a count at hour 8 and a dash at hour 24.
    return hour <= hours + 1e-9 ? std::to_string(s.BuildingsAtHour(hour)) : "–";
}

std::string Stalls(const Strategy& s) {
    std::string out = "<ul>";
    // An open wait had not ended when the run did, so it names the last building finished. A
    // closed one names the building it led to: `fromBuilding` 4 prints as building 5.
    for (const Wait& w : s.longestWaits)
        out += w.open ? fmt::format(
                            "<li>{:.2f} h after building {} (from hour {:.2f}) to the end of the run</li>",
                            w.hours, w.fromBuilding, w.fromHour)
                      : fmt::format("<li>{:.2f} h for building {} (from hour {:.2f})</li>", w.hours,
                                    w.fromBuilding + 1, w.fromHour);
    if (s.unaffordable.found)
        out += fmt::format(
            "<li>first upgrade out of reach for more than 10 min: the crew's level {} upgrade at {} coins, "
            "from minute {:.0f}, for {:.0f} min of play</li>",
            s.unaffordable.crewLevel, s.unaffordable.price, s.unaffordable.minute, s.unaffordable.minutes);
    else
        out += "<li>no crew upgrade stayed out of reach for more than 10 min</li>";
    return out + "</ul>";
}

std::string Failures(const Strategy& s) {
    // A strategy without this entry is treated like one with an empty list.
    const Json& failed = s.measured.value("failed_actions", Json::array());
    if (failed.empty()) return "none";
    std::string out = "<ul>";
    // Action and reason are free text and are escaped here, because the caller inserts the list as
    // markup.
    for (const Json& f : failed)
        out += fmt::format("<li>{} &times;{}: {} (first at minute {})</li>", Escape(f.value("action", "")),
                           f.value("count", 0), Escape(f.value("reason", "")), Number(f["first_minute"]));
    return out + "</ul>";
}

}  // namespace

bool WriteHtmlReport(const std::filesystem::path& file, double hours, uint64_t seed,
                     const std::vector<Strategy>& strategies, const std::vector<Plot>& plots) {
    // This is a format string, so the braces of the CSS are doubled to come out single.
    std::string html = fmt::format(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Voxburg balance, {} h</title>\n"
        "<style>body{{font-family:sans-serif;margin:2em;max-width:1400px}}"
        "table{{border-collapse:collapse}}td,th{{border:1px solid #bbb;padding:4px 8px;text-align:right;"
        "vertical-align:top}}th{{background:#eee}}td.l{{text-align:left}}"
        ".row{{display:flex;gap:2em;align-items:flex-start;flex-wrap:wrap}}img{{max-width:100%}}</style>"
        "</head><body>\n<h1>Voxburg balance: {} simulated hours, seed {}</h1>\n",
        hours, hours, seed);
    // The headings must keep the order of the cells written in the loop below, 15 of each; the 2
    // hour count stands last in both.
    html +=
        "<div class=\"row\"><div><h2>Strategies</h2><table>\n<tr><th>strategy</th><th>buildings 1 h</th>"
        "<th>buildings 8 h</th><th>buildings 24 h</th><th>buildings at end</th><th>level</th><th>coins "
        "earned</th><th>coins "
        "spent</th><th>diamonds earned</th><th>diamonds spent</th><th>rewarded videos</th>"
        "<th>interstitials</th><th>first building (min)</th><th>longest quiet, 1st hour (min)</th>"
        "<th>buildings 2 h</th></tr>\n";
    for (const Strategy& s : strategies) {
        const Json& m = s.measured;
        html += fmt::format(
            "<tr><td "
            "class=\"l\">{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td>"
            "<td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>\n",
            Escape(s.Name()), AtHour(s, 1, hours), AtHour(s, 8, hours), AtHour(s, 24, hours),
            Number(m["buildings_completed"]), Number(m["level"]), Number(m["coins_earned"]),
            Number(m["coins_spent"]), Number(m["diamonds_earned"]), Number(m["diamonds_spent"]),
            Number(m["ads_watched"]), m.value("interstitial_minutes", Json::array()).size(),
            s.pacing.firstBuildingMinutes < 0 ? std::string("–")
                                              : fmt::format("{:.2f}", s.pacing.firstBuildingMinutes),
            s.pacing.longestQuietFirstHour, s.pacing.buildingsAt2h);
    }
    html +=
        "</table>\n<h2>Where each strategy stalls</h2>\n<table><tr><th>strategy</th><th>longest waits and "
        "the first upgrade out of reach</th><th>actions that failed</th></tr>\n";
    for (const Strategy& s : strategies)
        html +=
            fmt::format("<tr><td class=\"l\">{}</td><td class=\"l\">{}</td><td class=\"l\">{}</td></tr>\n",
                        Escape(s.Name()), Stalls(s), Failures(s));
    // Closes the column with the tables and opens the one for the plots; both sit in the flex row
    // opened above the first table.
    html += "</table></div>\n<div>\n";
    for (const Plot& p : plots)
        html += fmt::format("<h2>{}</h2><img alt=\"{}\" src=\"data:image/png;base64,{}\">\n", Escape(p.title),
                            Escape(p.title), Base64(ReadAll(p.file)));
    html += "</div></div>\n</body></html>\n";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << html;
    // A failed open leaves the stream in a failed state, which the caller sees as false.
    return static_cast<bool>(out);
}

}  // namespace vb::balance
