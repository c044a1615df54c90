#pragma once
// The lab's pictures, drawn with PLplot as PNG: buildings finished over time, coins held and spent, and
// the price of the next crew upgrade against the income per minute, one line per strategy.
#include <filesystem>
#include <string>
#include <vector>

#include "Summary.h"

namespace vb::balance {

struct Plot {
    std::string title;
    std::filesystem::path file;
};

// Writes the plots into `dir`; returns those written (a plot that could not be drawn is left out, with a
// message on standard error).
std::vector<Plot> DrawPlots(const std::filesystem::path& dir, const std::vector<Strategy>& strategies);

}  // namespace vb::balance
