/*
 * Draws three line charts from the strategies' per-minute series and writes each as a PNG through
 * PLplot. DrawPlots turns the series into lists of lines, Chart scales and draws one list, and a
 * plot is returned only when Chart finds its file afterwards. PLplot keeps its drawing state for
 * the whole process, so each chart runs from its device settings to plend1 before the next begins.
 */
#include "Plots.h"

#include <fmt/format.h>
#include <plplot/plplot.h>

#include <algorithm>
#include <cmath>

namespace vb::balance {
namespace {

constexpr int kWidth = 1100;
constexpr int kHeight = 540;
// PLplot's colour map 0 indices, after the palette below is set: one per strategy, then black and grey.
constexpr int kBlack = 1;
constexpr int kGrey = 2;
constexpr int kFirstLine = 3;
constexpr int kLineColours[][3] = {{214, 39, 40},   {31, 119, 180}, {44, 160, 44},   {255, 127, 14},
                                   {148, 103, 189}, {140, 86, 75},  {227, 119, 194}, {127, 127, 127}};
constexpr int kLineColourCount = static_cast<int>(std::size(kLineColours));

struct Line {
    std::string label;
    std::vector<double> x, y;
    int colour = 0;
    int style = 1;  // PLplot line style: 1 solid, 2 dashed
};

// Colours wrap around after the eighth strategy: index 7 gives colour 10, index 8 gives 3 again,
// the same as index 0.
int ColourOf(size_t strategy) {
    return kFirstLine + static_cast<int>(strategy) % kLineColourCount;
}

// Index 0 is PLplot's background, hence white. Chart calls this before plinit so that the page is
// opened with these colours.
void Palette() {
    plscol0(0, 255, 255, 255);
    plscol0(kBlack, 0, 0, 0);
    plscol0(kGrey, 200, 200, 200);
    for (int i = 0; i < kLineColourCount; ++i)
        plscol0(kFirstLine + i, kLineColours[i][0], kLineColours[i][1], kLineColours[i][2]);
}

// One chart with axes, grid, lines and a legend; `logY` plots log10 of the values.
bool Chart(const std::filesystem::path& file, const std::string& title, const std::string& yLabel,
           std::vector<Line> lines, bool logY) {
    // The starting values keep the range usable without data: a linear axis spans at least 0 to 1,
    // while the huge logarithmic minimum gives way to the first real value.
    double xmax = 0, ymin = logY ? 1e300 : 0, ymax = 1;
    for (Line& l : lines) {
        // Values below 1 are raised to 1, so zero coins plot at 0 instead of minus infinity. The
        // lines are the function's own copy, so the caller's values stay as they were.
        if (logY)
            for (double& v : l.y) v = std::log10(std::max(v, 1.0));
        for (double v : l.x) xmax = std::max(xmax, v);
        for (double v : l.y) {
            ymax = std::max(ymax, v);
            ymin = std::min(ymin, v);
        }
    }
    // With no values ymin is still 1e300; taking the smaller of it and ymax brings it back to 1,
    // and the axis runs from 1 to 2.
    if (logY) ymin = std::floor(std::min(ymin, ymax));
    if (xmax <= 0) xmax = 1;
    // The 0.01 leaves room above a peak on a whole decade: 1000 gives 3, and the axis ends at 4. A
    // linear peak of 40 gets an axis up to 42.
    ymax = logY ? std::ceil(ymax + 0.01) : ymax * 1.05;

    // Device, file name, page size and palette have to be set before plinit, which opens the
    // output with them.
    plsstrm(0);
    plsdev("pngcairo");
    plsfnam(file.c_str());
    plspage(0, 0, kWidth, kHeight, 0, 0);
    Palette();
    plinit();
    plcol0(kBlack);
    // The chart on the left, its legend to the right of it, where it covers no line.
    pladv(0);
    plvpor(0.09, 0.7, 0.12, 0.9);
    plwind(0, xmax, ymin, ymax);
    // The grid goes first so that the black frame and ticks lie over it.
    plcol0(kGrey);
    plbox("g", 0, 0, "g", 0, 0);
    plcol0(kBlack);
    // The "l" only makes PLplot label the axis as powers of ten; the values must already be
    // logarithms, as the loop above made them.
    plbox("bcnst", 0, 0, logY ? "bcnstlv" : "bcnstv", 0, 0);
    pllab("simulated hours", yLabel.c_str(), title.c_str());
    for (const Line& l : lines) {
        // A line needs two points. A shorter one is not drawn but keeps its legend entry.
        if (l.x.size() < 2) continue;
        plcol0(l.colour);
        pllsty(l.style);
        plwidth(2.0);
        plline(static_cast<PLINT>(l.x.size()), l.x.data(), l.y.data());
    }
    pllsty(1);
    plwidth(1.0);

    const PLINT n = static_cast<PLINT>(lines.size());
    // pllegend reads parallel arrays, one element per line. The text pointers refer to labels
    // inside `lines`, which must stay unchanged until the call is over.
    std::vector<PLINT> opts(lines.size(), PL_LEGEND_LINE), colours, styles, zeros(lines.size(), 0);
    std::vector<PLFLT> widths(lines.size(), 2.0), scales(lines.size(), 1.0);
    std::vector<const char*> texts, symbols(lines.size(), "");
    for (const Line& l : lines) {
        colours.push_back(l.colour);
        styles.push_back(l.style);
        texts.push_back(l.label.c_str());
    }
    PLFLT legendWidth = 0, legendHeight = 0;
    plcol0(kBlack);
    plvpor(0.72, 0.99, 0.12, 0.9);
    plwind(0, 1, 0, 1);
    pllegend(&legendWidth, &legendHeight, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
             PL_POSITION_LEFT | PL_POSITION_TOP | PL_POSITION_INSIDE, 0.0, 0.0, 0.1, 0, kBlack, 1, 0, 0, n,
             opts.data(), 0.8, 0.8, 1.8, 0.0, colours.data(), texts.data(), nullptr, nullptr, nullptr,
             nullptr, colours.data(), styles.data(), widths.data(), nullptr, nullptr, nullptr, nullptr);
    // Ends the page and closes the file, so it comes before the check that the file exists.
    plend1();
    return std::filesystem::exists(file);
}

std::vector<double> Hours(const Series& s) {
    std::vector<double> x = s.Column("minute");
    for (double& v : x) v /= 60.0;
    return x;
}

}  // namespace

// Both lines of a strategy in one chart share its colour and differ by style, so a reader can pair
// them.
std::vector<Plot> DrawPlots(const std::filesystem::path& dir, const std::vector<Strategy>& strategies) {
    std::vector<Line> buildings, coins, upgrades;
    for (size_t i = 0; i < strategies.size(); ++i) {
        const Strategy& s = strategies[i];
        const std::vector<double> x = Hours(s.series);
        buildings.push_back(Line{s.Name(), x, s.series.Column("buildings"), ColourOf(i), 1});
        coins.push_back(Line{s.Name() + " held", x, s.series.Column("coins"), ColourOf(i), 1});
        coins.push_back(Line{s.Name() + " spent", x, s.series.Column("coins_spent"), ColourOf(i), 2});
        upgrades.push_back(Line{s.Name() + " price", x, s.series.Column("cheapest_upgrade"), ColourOf(i), 1});
        upgrades.push_back(
            Line{s.Name() + " income/min", x, s.series.Column("income_minute"), ColourOf(i), 2});
    }
    std::vector<Plot> plots = {
        {"Buildings finished", dir / "buildings.png"},
        {"Coins held (solid) and spent in all (dashed)", dir / "coins.png"},
        {"Price of the cheapest crew upgrade (solid) against coins earned per minute (dashed)",
         dir / "upgrades.png"},
    };
    std::vector<Plot> written;
    // Elements of a braced list are evaluated left to right, so the charts are drawn one after
    // another, in the order of `plots`.
    const bool ok[] = {
        Chart(plots[0].file, plots[0].title, "buildings", buildings, false),
        Chart(plots[1].file, plots[1].title, "coins", coins, false),
        Chart(plots[2].file, "Crew upgrade price and income", "coins (log10)", upgrades, true),
    };
    for (size_t i = 0; i < plots.size(); ++i) {
        if (ok[i])
            written.push_back(plots[i]);
        else
            fmt::print(stderr, "voxburg-balance: the plot {} was not drawn\n", plots[i].file.string());
    }
    return written;
}

}  // namespace vb::balance
