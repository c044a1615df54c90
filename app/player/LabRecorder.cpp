/*
 * Keeps one running state of a player's game and copies it into a table with one row per minute.
 * Purse changes reach it through the bank's event and through a comparison in Step, both by way of
 * Reconcile, while levels, prices and finished buildings come from Sample. A session goes from
 * Attach through Step after each frame to Detach, and ClosedUntil fills the minutes before the
 * next Attach. The state and the rows outlive a session, so Result sums up the whole game.
 */
#include "LabRecorder.h"

#include <algorithm>
#include <cmath>

#include "Player.h"
#include "game/Bank.h"
#include "game/GameProc.h"
#include "game/Stats.h"
#include "scene/World.h"
#include "services/ADs.h"
#include "ui/CostSpeed.h"
#include "voxel/IVoxObject.h"

namespace vb {
namespace {

double Round2(double v) {
    return std::round(v * 100.0) / 100.0;
}

int CompletedBuildings() {
    int n = 0;
    if (const GameProc* flow = GameProc::Instance())
        for (const Ref<IVoxObject>& b : flow->m_listObjs)
            if (b && b->IsCompleted()) ++n;
    return n;
}

}  // namespace

LabRecorder::~LabRecorder() = default;

// With an offset of 90 minutes, 30 seconds on the session's clock give minute 90.5.
double LabRecorder::Minute() const {
    return m_offset + World::Current().Time().unscaledTimeDouble() / 60.0;
}

void LabRecorder::Attach(double minute) {
    m_offset = minute;
    // A later session keeps the old purse in m_now, so the Step at the end of Attach books what
    // changed while the game was closed.
    const bool first = !m_attached && m_rows.empty();
    m_attached = true;
    if (first) {
        // The purse a fresh game starts with is not income.
        m_now.coins = Bank::CoinsAmount();
        m_now.diamonds = Bank::DiamondsAmount();
    }
    m_bankSub =
        Bank::EventBankChanged().Subscribe([this](int coins, int diamonds) { Reconcile(coins, diamonds); });
    m_adSub = ADs::AdShown().Subscribe([this](bool rewarded) {
        if (rewarded)
            ++m_now.adsWatched;
        else {
            ++m_now.interstitials;
            m_interstitialMinutes.push_back(Round2(Minute()));
        }
    });
    // The session's clock starts anew, so an old sample time could hold sampling back; zero makes
    // the Step below sample before it writes a row.
    m_nextSample = 0;
    Step();
}

// Step samples about once a second, so a last sample catches what happened since; the closed
// minutes that follow copy this state.
void LabRecorder::Detach() {
    if (!m_attached) return;
    Sample();
    Bank::EventBankChanged().Unsubscribe(m_bankSub);
    ADs::AdShown().Unsubscribe(m_adSub);
    m_bankSub = m_adSub = 0;
    m_attached = false;
}

// Books the change since the purse was last seen: from 100 coins to 70 adds 30 to coinsSpent. A
// second call with the same purse adds nothing, so the event and Step can both report one change.
void LabRecorder::Reconcile(int coins, int diamonds) {
    const int64_t dc = coins - m_now.coins;
    const int64_t dd = diamonds - m_now.diamonds;
    (dc > 0 ? m_now.coinsEarned : m_now.coinsSpent) += std::abs(dc);
    (dd > 0 ? m_now.diamondsEarned : m_now.diamondsSpent) += std::abs(dd);
    m_now.coins = coins;
    m_now.diamonds = diamonds;
}

void LabRecorder::Sample() {
    Stats& stats = Stats::Instance();
    m_now.level = stats.level();
    m_now.speed = stats.speed();
    m_now.workers = stats.workers();
    m_now.strength = stats.strength();
    const CostSpeed cost;
    m_now.cheapestUpgrade =
        std::min({cost.Cost(m_now.speed), cost.Cost(m_now.workers), cost.Cost(m_now.strength)});
    if (const GameProc* flow = GameProc::Instance())
        m_cityBuildings = static_cast<int>(flow->m_listObjs.size());
    const int completed = CompletedBuildings();
    // Adds one entry per newly finished building: a rise from 2 to 4 adds the same hour twice. The
    // count below never falls, so a shorter list later cannot record a building again.
    for (int i = m_now.buildings; i < completed; ++i) m_hoursToBuilding.push_back(Round2(Minute() / 60.0));
    m_now.buildings = std::max(m_now.buildings, completed);
}

void LabRecorder::Step() {
    Reconcile(Bank::CoinsAmount(), Bank::DiamondsAmount());
    const double t = World::Current().Time().unscaledTimeDouble();
    if (t >= m_nextSample) {
        Sample();
        m_nextSample = t + 1.0;
    }
    WriteRowsUntil(Minute(), true);
}

void LabRecorder::ClosedUntil(double minute) {
    WriteRowsUntil(minute, false);
}

void LabRecorder::WriteRowsUntil(double minute, bool open) {
    // The row count is the next minute to write: with no rows yet, minute 2.5 writes rows 0, 1 and
    // 2. Only the first of them carries the income since the previous row, the others get 0. The
    // small margin keeps a whole minute from being missed through rounding.
    while (static_cast<double>(m_rows.size()) <= minute + 1e-9) {
        LabRow row = m_now;
        row.minute = static_cast<int>(m_rows.size());
        row.open = open;
        row.incomeMinute = m_now.coinsEarned - m_earnedAtMinuteStart;
        m_earnedAtMinuteStart = m_now.coinsEarned;
        m_rows.push_back(row);
    }
}

const std::vector<std::string>& LabRecorder::Columns() {
    static const std::vector<std::string> columns = {
        "minute",           "open",          "buildings", "level",           "coins",
        "coins_earned",     "coins_spent",   "diamonds",  "diamonds_earned", "diamonds_spent",
        "ads_watched",      "interstitials", "speed",     "workers",         "strength",
        "cheapest_upgrade", "income_minute"};
    return columns;
}

// Values go by position, so their order must match Columns.
nlohmann::ordered_json LabRecorder::RowJson(const LabRow& r) {
    return nlohmann::ordered_json::array({r.minute, r.open ? 1 : 0, r.buildings, r.level, r.coins,
                                          r.coinsEarned, r.coinsSpent, r.diamonds, r.diamondsEarned,
                                          r.diamondsSpent, r.adsWatched, r.interstitials, r.speed, r.workers,
                                          r.strength, r.cheapestUpgrade, r.incomeMinute});
}

nlohmann::ordered_json LabRecorder::Result(const Player& player, double hours, uint64_t seed) const {
    nlohmann::ordered_json j;
    j["name"] = player.Style().name;
    j["hours"] = hours;
    j["seed"] = seed;
    j["buildings_completed"] = m_now.buildings;
    j["city_buildings"] = m_cityBuildings;
    j["level"] = m_now.level;
    j["coins_earned"] = m_now.coinsEarned;
    j["coins_spent"] = m_now.coinsSpent;
    j["diamonds_earned"] = m_now.diamondsEarned;
    j["diamonds_spent"] = m_now.diamondsSpent;
    j["ads_watched"] = m_now.adsWatched;
    j["interstitial_minutes"] = m_interstitialMinutes;
    // Made an array at once, so a game without failures gives an empty list and not null.
    nlohmann::ordered_json failed = nlohmann::ordered_json::array();
    for (const FailedAction& f : player.Failures())
        failed.push_back({{"action", f.action},
                          {"reason", f.reason},
                          {"count", f.count},
                          {"first_minute", Round2(f.firstMinute)}});
    j["failed_actions"] = failed;
    j["hours_to_building"] = m_hoursToBuilding;
    nlohmann::ordered_json done = nlohmann::ordered_json::object();
    for (const auto& [action, count] : player.Done()) done[action] = count;
    j["actions"] = done;
    j["series_columns"] = Columns();
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const LabRow& r : m_rows) rows.push_back(RowJson(r));
    j["series"] = rows;
    return j;
}

}  // namespace vb
