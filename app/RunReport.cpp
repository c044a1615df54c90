/*
 * Builds the end-of-run report from the game's live singletons, as a JSON object or as a sentence.
 * Both forms first take a snapshot of the city and then add the purse from the bank; the JSON form
 * also adds the run's totals, the log counts and a traffic census. The report must be made while
 * the world still exists, since the values are read at the moment of the call.
 */
#include "RunReport.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "crew/Truck.h"
#include "crew/WorkersHeap.h"
#include "game/Bank.h"
#include "game/GameProc.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "scene/World.h"
#include "traffic/TrafficCensus.h"
#include "voxel/IVoxObject.h"

namespace vb {
namespace {

struct CityState {
    int level = 0;
    int current = 0;
    int bricks = 0;
    int total = 0;
    int completed = 0;
    int truckDrives = 0;
};

// Parts of the game that are absent leave their zeros, so a scene without a game flow or a crew
// still gives a full report.
CityState ReadCity() {
    CityState s;
    s.level = Stats::Instance().level();
    if (const GameProc* flow = GameProc::Instance()) {
        s.current = flow->GetIndexBuilding();
        // The index can be set while there is no current object; bricks and total then stay 0.
        if (const IVoxObject* cur = flow->m_currObj.get()) {
            s.bricks = cur->GetVoxels();
            s.total = cur->GetTotalVoxels();
        }
        // Empty references in the list are skipped, not counted as unfinished.
        for (const Ref<IVoxObject>& b : flow->m_listObjs)
            if (b && b->IsCompleted()) ++s.completed;
    }
    if (const WorkersHeap* crew = WorkersHeap::Instance())
        if (const Truck* truck = crew->m_truck.get()) s.truckDrives = truck->DrivesCompleted();
    return s;
}

// Milliseconds are plenty; dividing (not multiplying by 0.001) keeps the short decimal form.
double Milliseconds(double seconds) {
    // For example 12.34567 becomes 12345.67, rounds to 12346 and comes back as 12.346.
    return std::round(seconds * 1000.0) / 1000.0;
}

}  // namespace

std::string RunReportJson(const RunTotals& totals) {
    const CityState city = ReadCity();
    // The ordered type keeps keys as inserted; the plain json type would sort them by name.
    nlohmann::ordered_json logs = nlohmann::ordered_json::object();
    const auto counts = Log::Counts();
    for (int i = 0; i < kLogLevelCount; ++i)
        logs[std::string(LogLevelName(static_cast<LogLevel>(i)))] = counts[static_cast<size_t>(i)];
    nlohmann::ordered_json j;
    j["simulated_s"] = Milliseconds(totals.simulatedSeconds);
    j["frames"] = totals.frames;
    j["wall_s"] = Milliseconds(totals.wallSeconds);
    j["level"] = city.level;
    j["current_building"] = city.current;
    j["current_bricks"] = city.bricks;
    j["current_total"] = city.total;
    j["buildings_completed"] = city.completed;
    j["coins"] = Bank::CoinsAmount();
    j["diamonds"] = Bank::DiamondsAmount();
    j["truck_drives"] = city.truckDrives;
    j["log_counts"] = logs;
    const TrafficCensus traffic = CountTraffic(World::Current());
    j["cars"] = traffic.cars;
    j["cars_stalled"] = traffic.stalled;
    // Without an indent argument dump() puts everything on one line, which the promise of one
    // object on the last line of output needs.
    return j.dump();
}

std::string RunReportText() {
    const CityState city = ReadCity();
    return fmt::format(
        "voxburg: level {}, building {} at {}/{} bricks, {} finished; {} coins, {} diamonds; the "
        "truck drove {} times",
        city.level, city.current, city.bricks, city.total, city.completed, Bank::CoinsAmount(),
        Bank::DiamondsAmount(), city.truckDrives);
}

}  // namespace vb
