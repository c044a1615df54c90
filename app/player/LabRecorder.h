#pragma once
// What the balancing lab measures of one player's game: the purse's income and spending, adverts,
// buildings finished and when, and one row per simulated minute. It reads the running game (the
// purse, the stats, the flow), never changes it, and spans restarts: a closed game's minutes repeat
// the last row, and what the purse gained while closed counts as earned when the game opens again.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/Multicast.h"

namespace vb {

class Player;

struct LabRow {
    int minute = 0;
    bool open = true;  // the game was running in this minute
    int buildings = 0;
    int level = 0;
    int64_t coins = 0;
    int64_t coinsEarned = 0;
    int64_t coinsSpent = 0;
    int64_t diamonds = 0;
    int64_t diamondsEarned = 0;
    int64_t diamondsSpent = 0;
    int adsWatched = 0;
    int interstitials = 0;
    int speed = 0;
    int workers = 0;
    int strength = 0;
    int cheapestUpgrade = 0;   // coins: the cheapest crew upgrade at the levels reached
    int64_t incomeMinute = 0;  // coins earned during this minute
};

class LabRecorder {
public:
    LabRecorder() = default;
    ~LabRecorder();
    LabRecorder(const LabRecorder&) = delete;
    LabRecorder& operator=(const LabRecorder&) = delete;

    // A game session starts `minute` simulated minutes after the first one; the world is loaded.
    void Attach(double minute);
    // The session ends (before its world goes).
    void Detach();
    // After every frame.
    void Step();
    // The game stays closed until `minute`: rows repeat the last state.
    void ClosedUntil(double minute);

    const std::vector<LabRow>& Rows() const { return m_rows; }
    // The summary of one strategy with its series: see the balance tool's summary.json.
    nlohmann::ordered_json Result(const Player& player, double hours, uint64_t seed) const;
    // The columns of one series row, in order.
    static const std::vector<std::string>& Columns();
    static nlohmann::ordered_json RowJson(const LabRow& row);

private:
    double Minute() const;
    void Reconcile(int coins, int diamonds);
    void Sample();
    void WriteRowsUntil(double minute, bool open);

    double m_offset = 0;  // minutes before this session
    bool m_attached = false;
    SubscriptionId m_bankSub = 0;
    SubscriptionId m_adSub = 0;
    double m_nextSample = 0;
    LabRow m_now;  // the state as last seen
    int64_t m_earnedAtMinuteStart = 0;
    std::vector<LabRow> m_rows;
    std::vector<double> m_interstitialMinutes;
    std::vector<double> m_hoursToBuilding;
    int m_cityBuildings = 0;  // buildings of the whole city, so the lab knows when it is finished
};

}  // namespace vb
