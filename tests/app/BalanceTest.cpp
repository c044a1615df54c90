// The balancing lab from its command line: two strategies for a few simulated minutes on the shipped city.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Six simulated minutes: the idle player finishes a few buildings, the one who upgrades several more.
constexpr const char* kHours = "0.1";

int RunLab(const fs::path& out, const std::string& seed) {
    const std::string command = std::string("'") + VOXBURG_BALANCE + "' --hours " + kHours +
                                " --strategies idle,upgrades --jobs 2 --seed " + seed + " --out '" +
                                out.string() + "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in, nullptr, false);
}

class BalanceLab : public ::testing::Test {
protected:
    vb::test::TempFolder folder;
    const fs::path first = folder / "a";
    const fs::path second = folder / "b";
};

TEST_F(BalanceLab, ActivePlayBeatsIdlingSpendsOnlyWhatItHasAndTheSameSeedRepeats) {
    ASSERT_EQ(RunLab(first, "5"), 0);
    ASSERT_EQ(RunLab(second, "5"), 0);
    const Json summary = ReadJson(first / "summary.json");
    ASSERT_TRUE(summary.is_object());
    EXPECT_EQ(summary, ReadJson(second / "summary.json"));
    EXPECT_EQ(summary["seed"], 5);
    ASSERT_EQ(summary["strategies"].size(), 2u);
    const Json& idle = summary["strategies"][0];
    const Json& upgrades = summary["strategies"][1];
    EXPECT_EQ(idle["name"], "idle");
    EXPECT_EQ(upgrades["name"], "upgrades");

    EXPECT_GT(upgrades["buildings_completed"].get<int>(), idle["buildings_completed"].get<int>());
    EXPECT_GE(idle["buildings_completed"].get<int>(), 1);
    EXPECT_EQ(idle["coins_spent"], 0);
    EXPECT_GT(upgrades["coins_spent"].get<int>(), 0);
    EXPECT_EQ(idle["failed_actions"].size(), 0u) << idle["failed_actions"];
    for (const Json& s : summary["strategies"]) {
        EXPECT_EQ(s["hours_to_building"].size(), s["buildings_completed"].get<size_t>());
        EXPECT_EQ(s["ads_watched"], 0);
    }

    // Every minute of both games: the purse never goes below zero, and it holds exactly what the game
    // started with plus what was earned less what was spent: nothing is spent that was not there.
    std::ifstream csv(first / "series.csv");
    std::string line;
    ASSERT_TRUE(std::getline(csv, line));
    EXPECT_EQ(line.rfind("strategy,minute,open,buildings,level,coins,coins_earned,coins_spent", 0), 0u)
        << line;
    int rows = 0;
    std::map<std::string, double> startingPurse;
    while (std::getline(csv, line)) {
        std::stringstream fields(line);
        std::string name, cell;
        std::getline(fields, name, ',');
        std::vector<double> v;
        while (std::getline(fields, cell, ',')) v.push_back(std::stod(cell));
        ASSERT_GE(v.size(), 7u);
        const double coins = v[4], earned = v[5], spent = v[6];
        EXPECT_GE(coins, 0) << line;
        const double start = coins - earned + spent;
        EXPECT_GE(start, 0) << line;
        if (!startingPurse.count(name)) startingPurse[name] = start;
        EXPECT_EQ(start, startingPurse[name]) << line;
        ++rows;
    }
    EXPECT_EQ(rows, 2 * 7);  // minutes 0 to 6 of each strategy

    // The report stands on its own, with its charts inside.
    std::ifstream html(first / "report.html");
    std::stringstream page;
    page << html.rdbuf();
    EXPECT_NE(page.str().find("data:image/png;base64,"), std::string::npos);
    EXPECT_NE(page.str().find("upgrades"), std::string::npos);
    for (const char* png : {"buildings.png", "coins.png", "upgrades.png"})
        EXPECT_TRUE(fs::exists(first / png)) << png;
}

}  // namespace
