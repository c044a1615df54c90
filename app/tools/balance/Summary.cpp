/*
 * Reads each game's measurements, works out where the strategy stalls and how it paces, and writes
 * the results as JSON and CSV. LoadStrategy splits a file into the per-minute series and the
 * remaining figures; Analyse reads both and stores its findings in the same Strategy; SummaryJson
 * then picks them up. A strategy therefore has to be loaded and analysed before it is summarised,
 * while the CSV needs only the loaded series.
 */
#include "Summary.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace vb::balance {
namespace {

constexpr double kUnaffordableMinutes = 10;  // an upgrade out of reach longer than this is a stall
constexpr size_t kWaitsShown = 3;

// Keeps two decimals, so a wait is given to a hundredth of an hour, or 36 seconds.
double Round2(double v) {
    return std::round(v * 100.0) / 100.0;
}

}  // namespace

// A row too short for the column yields 0, so a known column has one value per row and row i of
// one column matches row i of another.
std::vector<double> Series::Column(const std::string& name) const {
    const auto it = std::find(columns.begin(), columns.end(), name);
    if (it == columns.end()) return {};
    const size_t c = static_cast<size_t>(it - columns.begin());
    std::vector<double> out;
    out.reserve(rows.size());
    for (const auto& r : rows) out.push_back(c < r.size() ? r[c] : 0.0);
    return out;
}

// The tiny margin counts a building finished exactly on the hour despite rounding in the stored
// figure.
int Strategy::BuildingsAtHour(double hour) const {
    int n = 0;
    for (const auto& h : measured.value("hours_to_building", Json::array()))
        if (h.get<double>() <= hour + 1e-9) ++n;
    return n;
}

bool LoadStrategy(const std::filesystem::path& file, Strategy& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = fmt::format("{}: missing", file.string());
        return false;
    }
    // With exceptions off, a syntax error gives a discarded value, which is no object and so fails
    // the next check.
    Json j = Json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object() || !j.contains("series") || !j.contains("series_columns")) {
        error = fmt::format("{}: not the measurements of a run", file.string());
        return false;
    }
    for (const auto& c : j["series_columns"]) out.series.columns.push_back(c.get<std::string>());
    for (const auto& r : j["series"]) {
        std::vector<double> row;
        for (const auto& v : r) row.push_back(v.get<double>());
        out.series.rows.push_back(std::move(row));
    }
    // The series now lives in out.series; erasing it here avoids keeping the large table twice.
    j.erase("series");
    j.erase("series_columns");
    out.measured = std::move(j);
    return true;
}

void Analyse(Strategy& s, double hours) {
    // Waits between buildings, and the open wait at the end of the run.
    std::vector<Wait> waits;
    // Each wait runs from the previous building to the next. Buildings at 0.5, 2 and 2.75 hours in
    // an 8 hour run give waits of 0.5, 1.5 and 0.75, then an open one of 5.25; the three kept are
    // 5.25, 1.5 and 0.75.
    double last = 0;
    int index = 0;
    for (const auto& h : s.measured.value("hours_to_building", Json::array())) {
        const double at = h.get<double>();
        waits.push_back(Wait{index++, last, Round2(at - last), false});
        last = at;
    }
    // A finished city waits for nothing: the time after its last building is no stall.
    const int city = s.measured.value("city_buildings", 0);
    // A city size of 0 means the figure is absent, and then no city counts as finished.
    const bool cityFinished = city > 0 && index >= city;
    if (hours > last && !cityFinished) waits.push_back(Wait{index, last, Round2(hours - last), true});
    // The stable sort leaves equal waits in the order they happened, so the earlier one is kept
    // when the list is cut.
    std::stable_sort(waits.begin(), waits.end(),
                     [](const Wait& a, const Wait& b) { return a.hours > b.hours; });
    if (waits.size() > kWaitsShown) waits.resize(kWaitsShown);
    s.longestWaits = waits;

    // The first crew upgrade out of reach for more than ten minutes of play.
    const auto open = s.series.Column("open");
    const auto coins = s.series.Column("coins");
    const auto price = s.series.Column("cheapest_upgrade");
    const auto speed = s.series.Column("speed");
    const auto workers = s.series.Column("workers");
    const auto strength = s.series.Column("strength");
    const auto built = s.series.Column("buildings");
    // A streak counts minutes of play in which the same price stayed above the coins held; a finished
    // city sells no crew upgrade, so its minutes end the search.
    UnaffordableUpgrade streak;
    // Coins of 50 against a price of 120 from row 30 to row 44 make a streak of 15 minutes
    // starting at minute 30. It is counted to its end, not just to the limit, and the first one
    // over the limit stops the search.
    for (size_t i = 0; i < coins.size(); ++i) {
        if (city > 0 && i < built.size() && built[i] >= city) break;
        // Minutes that are not open are passed over: they neither lengthen a streak nor break it.
        if (open[i] == 0) continue;
        // Being able to pay ends a streak. One over the limit is the answer and must survive; a
        // shorter one is forgotten.
        if (coins[i] >= price[i]) {
            if (streak.minutes > kUnaffordableMinutes) break;
            streak = {};
            continue;
        }
        const int p = static_cast<int>(price[i]);
        // Another price means another upgrade, so the count starts afresh, with this minute as the
        // first of the new streak.
        if (streak.minutes > 0 && p != streak.price) {
            if (streak.minutes > kUnaffordableMinutes) break;
            streak = {};
        }
        if (streak.minutes == 0) {
            // The level is the lowest of the three: speed 3, workers 2 and strength 4 give 2.
            const int level = static_cast<int>(std::min({speed[i], workers[i], strength[i]}));
            streak = UnaffordableUpgrade{false, static_cast<double>(i), p, level, 0};
        }
        streak.minutes += 1;
    }
    // Tested again here because the rows may run out during a streak. Exactly ten minutes is not
    // enough; eleven is.
    streak.found = streak.minutes > kUnaffordableMinutes;
    if (streak.found) s.unaffordable = streak;

    // Pacing: the first building, the longest quiet stretch in the first hour, buildings after two hours.
    const auto buildings = s.series.Column("buildings");
    const auto& toBuilding = s.measured.value("hours_to_building", Json::array());
    s.pacing.firstBuildingMinutes = toBuilding.empty() ? -1 : Round2(toBuilding[0].get<double>() * 60.0);
    double quiet = 0, longest = 0;
    // Each row is compared with the one before it, hence the start at 1. A change in any of the
    // four columns resets the count, so five equal rows in succession make four quiet minutes.
    for (size_t i = 1; i < buildings.size() && i <= 60; ++i) {
        const bool news = buildings[i] != buildings[i - 1] || speed[i] != speed[i - 1] ||
                          workers[i] != workers[i - 1] || strength[i] != strength[i - 1];
        quiet = news ? 0 : quiet + 1;
        longest = std::max(longest, quiet);
    }
    s.pacing.longestQuietFirstHour = longest;
    s.pacing.buildingsAt2h = s.BuildingsAtHour(2.0);
}

// The ordered JSON type keeps keys in the order they are added here, which is also their order in
// the file.
Json SummaryJson(double hours, uint64_t seed, const std::vector<Strategy>& strategies) {
    Json j;
    j["hours"] = hours;
    j["seed"] = seed;
    Json list = Json::array();
    for (const Strategy& s : strategies) {
        Json e;
        // A figure the game did not write becomes null, so every strategy has the same keys.
        for (const char* key : {"name", "buildings_completed", "level", "coins_earned", "coins_spent",
                                "diamonds_earned", "diamonds_spent", "ads_watched", "interstitial_minutes",
                                "failed_actions", "hours_to_building", "actions"})
            e[key] = s.measured.contains(key) ? s.measured[key] : Json();
        Json waits = Json::array();
        for (const Wait& w : s.longestWaits)
            waits.push_back({{"after_building", w.fromBuilding},
                             {"from_hour", w.fromHour},
                             {"hours", w.hours},
                             {"until_end", w.open}});
        Json stalls;
        stalls["longest_waits"] = waits;
        if (s.unaffordable.found)
            stalls["first_unaffordable_upgrade"] = {{"minute", s.unaffordable.minute},
                                                    {"price", s.unaffordable.price},
                                                    {"crew_level", s.unaffordable.crewLevel},
                                                    {"minutes", s.unaffordable.minutes}};
        else
            stalls["first_unaffordable_upgrade"] = nullptr;
        e["stalls"] = stalls;
        e["pacing"] = {{"first_building_minutes", s.pacing.firstBuildingMinutes},
                       {"longest_quiet_minutes_first_hour", s.pacing.longestQuietFirstHour},
                       {"buildings_at_2h", s.pacing.buildingsAt2h}};
        list.push_back(e);
    }
    j["strategies"] = list;
    return j;
}

// A failed open puts the stream in an error state in which later writes do nothing, so the one
// test at the end covers the open too.
bool WriteSummary(const std::filesystem::path& file, const Json& summary) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << summary.dump(2) << "\n";
    return static_cast<bool>(out);
}

// The header comes from the first strategy alone, so the rows line up only if all strategies have
// the same columns in the same order. Without strategies the file is left empty, which is no
// failure.
bool WriteSeriesCsv(const std::filesystem::path& file, const std::vector<Strategy>& strategies) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (strategies.empty()) return static_cast<bool>(out);
    out << "strategy";
    for (const std::string& c : strategies.front().series.columns) out << ',' << c;
    out << '\n';
    for (const Strategy& s : strategies)
        for (const auto& row : s.series.rows) {
            out << s.Name();
            // fmt prints the shortest text that reads back as the same double, so no precision is
            // lost.
            for (double v : row) out << ',' << fmt::format("{}", v);
            out << '\n';
        }
    return static_cast<bool>(out);
}

}  // namespace vb::balance
