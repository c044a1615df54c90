/*
 * Converts between the clock, calendar fields, the stored text forms and DateTime, a count of
 * microseconds in local_time. The parsers check length and separators by position and read the
 * fields through Digits; ParseDateTime reuses ParseDay for its first ten characters. Formatting
 * works in reverse, splitting a moment into its day and the time since midnight.
 */
#include "game/DateTime.h"

#include <fmt/format.h>

#include <ctime>

namespace vb {
namespace chr = std::chrono;
namespace {

// Reads exactly `n` digits at `pos`.
bool Digits(std::string_view s, size_t pos, size_t n, int& out) {
    // Checked before any character is read, so a short text fails instead of being read past its
    // end.
    if (pos + n > s.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

std::optional<chr::local_days> ParseDay(std::string_view s) {
    int y, m, d;
    if (s.size() != 10) return std::nullopt;
    if (!Digits(s, 0, 4, y) || s[4] != '-' || !Digits(s, 5, 2, m) || s[7] != '-' || !Digits(s, 8, 2, d))
        return std::nullopt;
    const chr::year_month_day ymd{chr::year{y}, chr::month{static_cast<unsigned>(m)},
                                  chr::day{static_cast<unsigned>(d)}};
    // ok() refuses days the calendar lacks: 2023-02-29 fails, 2024-02-29 passes. Year 0000 is
    // refused separately, because chrono accepts it.
    if (y < 1 || !ymd.ok()) return std::nullopt;
    return chr::local_days{ymd};
}

}  // namespace

DateTime MakeDateTime(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    const chr::local_days d{chr::year{year} / chr::month{month} / chr::day{day}};
    return DateTime{d} + chr::hours{hour} + chr::minutes{minute} + chr::seconds{second};
}

DateTime SystemLocalNow() {
    const auto now = chr::system_clock::now();
    const std::time_t secs = chr::system_clock::to_time_t(now);
    std::tm local{};
    // Applies the device's zone, but keeps whole seconds only; the fraction is added back below.
    localtime_r(&secs, &local);
    const auto micros = chr::duration_cast<chr::microseconds>(now.time_since_epoch()) % chr::seconds{1};
    // tm counts years from 1900 and months from 0, while chrono expects the real year and months
    // from 1.
    return MakeDateTime(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                        static_cast<unsigned>(local.tm_mday), local.tm_hour, local.tm_min, local.tm_sec) +
           (micros.count() < 0 ? micros + chr::seconds{1} : micros);
}

DateTime SystemUtcNow() {
    const auto since = chr::duration_cast<chr::microseconds>(chr::system_clock::now().time_since_epoch());
    return DateTime{since};
}

DateTime StartOfDay(DateTime t) {
    // floor goes to the earlier midnight even before 1970, where a plain cast would round towards
    // zero and give the next day.
    return DateTime{chr::floor<chr::days>(t)};
}
DateTime WholeSeconds(DateTime t) {
    return DateTime{chr::floor<chr::seconds>(t)};
}

double SecondsBetween(DateTime from, DateTime to) {
    // Converted to double, so fractions survive (1500000 microseconds give 1.5); negative when
    // `to` is earlier.
    return chr::duration<double>(to - from).count();
}

std::string FormatDateTime(DateTime t) {
    const auto day = chr::floor<chr::days>(t);
    const chr::year_month_day ymd{day};
    const chr::hh_mm_ss<chr::seconds> hms{chr::floor<chr::seconds>(t - day)};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                       hms.hours().count(), hms.minutes().count(), hms.seconds().count());
}

std::string FormatDate(DateTime t) {
    // The date is the first ten characters as long as the year has four digits.
    return FormatDateTime(t).substr(0, 10);
}

std::optional<DateTime> ParseDate(std::string_view text) {
    if (text.size() != 10) return std::nullopt;
    const auto day = ParseDay(text);
    if (!day) return std::nullopt;
    return DateTime{*day};
}

std::optional<DateTime> ParseDateTime(std::string_view text) {
    if (text.size() != 19 || text[10] != 'T') return std::nullopt;
    const auto day = ParseDay(text.substr(0, 10));
    int h, m, s;
    // The range checks come last, since h, m and s hold values only once their Digits calls have
    // succeeded.
    if (!day || !Digits(text, 11, 2, h) || text[13] != ':' || !Digits(text, 14, 2, m) || text[16] != ':' ||
        !Digits(text, 17, 2, s) || h > 23 || m > 59 || s > 59)
        return std::nullopt;
    return DateTime{*day} + chr::hours{h} + chr::minutes{m} + chr::seconds{s};
}

}  // namespace vb
