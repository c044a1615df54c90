#pragma once
// Local date and time: the device's wall-clock time without a zone, as the player reads it. Stored dates
// and times have one text form everywhere, ISO 8601 local time with whole seconds ("2026-12-23T14:05:09");
// a stored date alone is "2026-12-23".
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vb {

using DateTime = std::chrono::local_time<std::chrono::microseconds>;

DateTime MakeDateTime(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0);
// The system clock in local time.
DateTime SystemLocalNow();
// The system clock in UTC, in the same type: moments compared this way ignore changes of zone.
DateTime SystemUtcNow();

std::string FormatDateTime(DateTime t);  // whole seconds; the fraction is dropped
std::string FormatDate(DateTime t);
// Strict parsers of the forms above (a real calendar date, 00:00:00 to 23:59:59); nothing for other text.
std::optional<DateTime> ParseDateTime(std::string_view text);
std::optional<DateTime> ParseDate(std::string_view text);

DateTime StartOfDay(DateTime t);
DateTime WholeSeconds(DateTime t);                  // the fraction dropped
double SecondsBetween(DateTime from, DateTime to);  // to - from
inline DateTime AddSeconds(DateTime t, double seconds) {
    return t + std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(seconds));
}

}  // namespace vb
