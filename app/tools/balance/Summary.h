#pragma once
// The lab's results: each strategy's measurements as its game wrote them, what follows from them (where
// the strategy stalls, how it paces), and the files written from them: summary.json and series.csv.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vb::balance {

using Json = nlohmann::ordered_json;

// One row per simulated minute, with the columns the game wrote (LabRecorder::Columns()).
struct Series {
    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;
    // The column by name; empty when there is none.
    std::vector<double> Column(const std::string& name) const;
};

struct Wait {
    int fromBuilding = 0;  // buildings finished before the wait (0: from the start)
    double fromHour = 0;
    double hours = 0;
    bool open = false;  // the run ended before the next building
};

// The first time the cheapest crew upgrade stayed out of reach for more than ten minutes of play.
struct UnaffordableUpgrade {
    bool found = false;
    double minute = 0;
    int price = 0;
    int crewLevel = 0;   // the level whose upgrade it was
    double minutes = 0;  // minutes of play it stayed out of reach
};

struct Pacing {
    double firstBuildingMinutes = -1;  // -1: none
    double longestQuietFirstHour = 0;  // minutes without a new building, street or upgrade
    int buildingsAt2h = 0;
};

struct Strategy {
    Json measured;  // the game's summary of the run, without its series
    Series series;
    std::vector<Wait> longestWaits;  // longest first
    UnaffordableUpgrade unaffordable;
    Pacing pacing;
    int BuildingsAtHour(double hour) const;
    std::string Name() const { return measured.value("name", std::string()); }
};

// Reads one game's measurements; false with a message when the file is missing or malformed.
bool LoadStrategy(const std::filesystem::path& file, Strategy& out, std::string& error);
// Where it stalls and how it paces, from its measurements.
void Analyse(Strategy& s, double hours);

Json SummaryJson(double hours, uint64_t seed, const std::vector<Strategy>& strategies);
bool WriteSummary(const std::filesystem::path& file, const Json& summary);
bool WriteSeriesCsv(const std::filesystem::path& file, const std::vector<Strategy>& strategies);

}  // namespace vb::balance
