#pragma once
// report.html: one self-contained page (the plots inlined as data) with a table of the strategies side
// by side and where each one stalls.
#include <filesystem>
#include <vector>

#include "Plots.h"
#include "Summary.h"

namespace vb::balance {

bool WriteHtmlReport(const std::filesystem::path& file, double hours, uint64_t seed,
                     const std::vector<Strategy>& strategies, const std::vector<Plot>& plots);

}  // namespace vb::balance
