#include "ui/NumberFormat.h"

#include <array>

namespace vb {
namespace {

struct Unit {
    int64_t size;
    const char* suffix;
};
constexpr std::array<Unit, 4> kUnits{{{1000, "K"}, {1000000, "M"}, {1000000000, "B"}, {1000000000000, "T"}}};
constexpr int64_t kShortLimit = 1000;  // three digits at most before the suffix

// Halves round up, in whole numbers (a double drifts near a boundary), and without overflow near the top.
int64_t RoundedDivide(int64_t n, int64_t d) {
    return n / d + ((n % d) * 2 >= d ? 1 : 0);
}

}  // namespace

std::string ShortNumber(int64_t value) {
    if (value < 0) {
        // The most negative value has no positive twin; one unit less is the same number to a player.
        return "-" + ShortNumber(value == INT64_MIN ? INT64_MAX : -value);
    }
    if (value < kShortLimit) return std::to_string(value);
    for (const Unit& u : kUnits) {
        // Tenths of the unit; value * 10 fits in 64 bits below 9.2e17, and anything larger has no tenths.
        const int64_t tenths = value <= INT64_MAX / 10 ? RoundedDivide(value * 10, u.size) : kShortLimit * 10;
        if (tenths < kShortLimit) {
            const std::string whole = std::to_string(tenths / 10);
            return tenths % 10 ? whole + "." + std::to_string(tenths % 10) + u.suffix : whole + u.suffix;
        }
        const int64_t whole = RoundedDivide(value, u.size);
        if (whole < kShortLimit || &u == &kUnits.back()) return std::to_string(whole) + u.suffix;
    }
    return std::to_string(value);  // not reached: the last unit takes every larger number
}

std::string GroupedNumber(int64_t value) {
    const std::string digits = std::to_string(value);
    const size_t sign = value < 0 ? 1 : 0;
    std::string out = digits.substr(0, sign);
    const size_t n = digits.size() - sign;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[sign + i];
    }
    return out;
}

}  // namespace vb
