// What the balancing lab reads from one game's measurements: a city finished before the end of the run
// is no stall, and its minutes (when no crew upgrade is sold any more) are no upgrade out of reach.
#include <gtest/gtest.h>

#include "tools/balance/Summary.h"

namespace vb::balance {
namespace {

// A run of `minutes` minutes of play: two buildings finished in the first six minutes, then a crew
// upgrade that stays out of reach to the end. `city` is the size of the whole city (0: not recorded).
Strategy Measured(int city, int minutes) {
    Strategy s;
    s.measured = {{"name", "upgrades"}, {"hours_to_building", {0.05, 0.1}}};
    if (city > 0) s.measured["city_buildings"] = city;
    s.series.columns = {"minute",           "open",  "buildings", "coins",
                        "cheapest_upgrade", "speed", "workers",   "strength"};
    for (int m = 0; m <= minutes; ++m) {
        const double buildings = m < 3 ? 0 : m < 6 ? 1 : 2;
        s.series.rows.push_back({double(m), 1, buildings, 100, 5000, 9, 9, 9});
    }
    return s;
}

TEST(BalanceSummary, AFinishedCityIsNoStallAndSellsNoUpgradeOutOfReach) {
    struct Case {
        const char* what;
        int city;
        bool openWait;      // the time after the last building counts as a wait
        bool unaffordable;  // the upgrade counts as out of reach
    };
    for (const Case& c : {Case{"finished", 2, false, false}, Case{"two of three", 3, true, true},
                          Case{"size unknown", 0, true, true}}) {
        Strategy s = Measured(c.city, 60);
        Analyse(s, 1.0);
        bool open = false;
        for (const Wait& w : s.longestWaits) open = open || w.open;
        EXPECT_EQ(open, c.openWait) << c.what;
        EXPECT_EQ(s.unaffordable.found, c.unaffordable) << c.what;
    }
}

}  // namespace
}  // namespace vb::balance
