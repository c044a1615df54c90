#pragma once
// Numbers as a counter shows them. Short form: below 1,000 exactly; above, with a suffix (K, M, B, T) and at
// most one decimal below 100 of the unit ("1.2K", "12.3K", "123K", "3.4M"). The suffix is chosen after
// rounding, so 999,950 reads "1M", never "1000K". The exact form groups thousands: "1,234,567".
#include <cstdint>
#include <string>

namespace vb {

std::string ShortNumber(int64_t value);
std::string GroupedNumber(int64_t value);

}  // namespace vb
