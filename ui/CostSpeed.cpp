/*
 * Looks the price up in the table and carries it on in a straight line past the last entry.
 */
#include "ui/CostSpeed.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vb {

int CostSpeed::Cost(int level) const {
    const int last = static_cast<int>(kPrices.size()) - 1;
    if (level <= last) return kPrices[static_cast<size_t>(std::max(level, 0))];
    // Level 22 gives 1 * 30000 + 140000 + 30000 = 200000.
    const int64_t price =
        static_cast<int64_t>(level - last - 1) * kStepAboveTable + kPrices.back() + kStepAboveTable;
    return static_cast<int>(std::min<int64_t>(price, std::numeric_limits<int>::max()));
}

}  // namespace vb
