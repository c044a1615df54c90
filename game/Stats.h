#pragma once
// The one place through which the game reads and writes its persistent state: typed properties, named
// countdown timers that survive restarts, free-form named parameters, temporary in-memory variables and
// the remote settings. Nothing persisted is cached here: every read goes to the PrefStore, and every
// write is saved at once, so a crash loses at most the write in progress. Dates and times come from the
// clock guard (TimeAntiCheat).
#include <any>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "game/DateTime.h"
#include "game/Multicast.h"
#include "math/Math.h"
#include "scene/World.h"

namespace vb {

class Stats : public WorldService {
public:
    // The store of the current World, created (and loaded) on first use.
    static Stats& Instance();

    Stats();
    ~Stats() override;
    Stats(const Stats&) = delete;
    Stats& operator=(const Stats&) = delete;

    static constexpr const char* kFocusLoseKey = "lose_focus_";
    static constexpr const char* kFirstStartKey = "first_start_day";
    static constexpr const char* kTimerPrefix = "timer_";
    static constexpr const char* kRemoteUpdatedVar = "remote_settings_updated";
    // The highest crew level (speed, workers, strength) a save may hold: far past what a city pays for,
    // low enough that a crew of that many workers still walks.
    static constexpr int kMaxCrewLevel = 50;
    // Counters (level, advert counters, ...) stay below this, so the next +1 cannot overflow.
    static constexpr int kMaxCount = 1'000'000'000;
    struct IntProperty;  // a stored integer property with its default and its range

    // Access and time.
    DateTime TimeNow() const;
    int DaysFromStart() const;  // whole days since midnight of the first start's day
    void LoseFocus();
    float TimeFromFocusLose() const;  // seconds since the stored focus-loss moment

    // Typed properties (keys and defaults in Stats.cpp). Each setter saves at once.
    int coins() const;
    void SetCoins(int v);
    int diamond() const;
    void SetDiamond(int v);
    int level() const;
    void SetLevel(int v);
    int speed() const;
    void SetSpeed(int v);
    int workers() const;
    void SetWorkers(int v);
    int strength() const;
    void SetStrength(int v);
    int cars() const;
    void SetCars(int v);
    int stage() const;
    void SetStage(int v);
    int bestScores() const;
    void SetBestScores(int v);  // only ever raises the stored value
    int skin() const;
    void SetSkin(int v);
    int adCounter() const;
    void SetAdCounter(int v);
    int RewardedCount() const;
    void SetRewardedCount(int v);
    bool muteSFX() const;
    void SetMuteSFX(bool v);
    bool muteVibro() const;
    void SetMuteVibro(bool v);
    // True while the doubled-bricks booster runs; memory only, false at every start.
    bool bricksX2() const { return _x2cache; }
    void SetBricksX2(bool v) { _x2cache = v; }
    int scores() const { return 0; }
    bool IsRemoteSettingsUpdated() const;

    bool SpendCoins(int need);

    // While one lives, the writes above are saved together when it ends: one transaction, one disk sync,
    // and a kill never keeps half of them (the purse's coins without its diamonds).
    class OneSave {
    public:
        OneSave();
        ~OneSave();
        OneSave(const OneSave&) = delete;
        OneSave& operator=(const OneSave&) = delete;

    private:
        Stats& m_stats;
    };

    // Timers: persisted countdowns by name, stored as their expiry moment under "timer_" + name.
    void SetTimer(std::string_view name, int seconds);
    float GetTimer(std::string_view name) const;  // seconds left; negative once run out
    bool HasTimer(std::string_view name) const;   // set and still running
    bool HasTimerExist(std::string_view name) const;

    // Parameters: persisted under the name itself (a Vec3 under name + "x", "y", "z").
    void SetParam(std::string_view name, int value);
    void SetParam(std::string_view name, float value);
    void SetParam(std::string_view name, std::string_view value);
    void SetParam(std::string_view name, const Vec3& value);
    int GetParamInt(std::string_view name, int defValue) const;
    float GetParamFloat(std::string_view name, float defValue) const;
    std::string GetParamStr(std::string_view name, std::string_view defValue) const;
    Vec3 GetParamVector3(std::string_view name, float defValue) const;  // component by component
    int ParamIncInt(std::string_view name, int addValue);
    bool HasParam(std::string_view name) const;
    void KillParam(std::string_view name);

    // Temporary variables: memory only, gone at the next start.
    using TempValue = std::variant<int, float, std::string, std::any>;
    void SetTempVar(std::string_view name, int value) { PutTemp(name, value); }
    void SetTempVar(std::string_view name, float value) { PutTemp(name, value); }
    void SetTempVar(std::string_view name, std::string value) { PutTemp(name, std::move(value)); }
    void SetTempVar(std::string_view name, const char* value) { PutTemp(name, std::string(value)); }
    void SetTempVar(std::string_view name, std::any object) { PutTemp(name, std::move(object)); }
    bool HasTempVar(std::string_view name) const;
    const TempValue* GetTempVar(std::string_view name) const;  // null when absent
    // A variable of another kind reads as the default and is logged.
    int GetTempVarInt(std::string_view name, int default_int) const;
    float GetTempVarFloat(std::string_view name, float default_float) const;

    // Remote settings: the downloaded value, or the caller's default.
    int GetRemoteInt(std::string_view name, int defaultValue) const;
    float GetRemoteFloat(std::string_view name, float defaultValue) const;
    bool GetRemoteBool(std::string_view name, bool defaultValue) const;
    std::string GetRemoteStr(std::string_view name, std::string_view defaultValue) const;
    void RemoteSettingsCompleted(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    void Load();
    int ReadInt(const char* key, int defaultValue) const;
    int ReadInt(const IntProperty& property) const;  // clamped to what the game can honour
    void WriteInt(const char* key, int value);
    void Flush();  // saves the store now, or when the last OneSave ends
    // A stored date-time, or nothing when missing or unreadable (logged once per key).
    std::optional<DateTime> ReadDateTime(std::string_view key) const;
    void PutTemp(std::string_view name, TempValue value);

    std::unordered_map<std::string, TempValue, Hash, std::equal_to<>> _tempVars;
    DateTime _firstStart{};
    bool _x2cache = false;
    int m_heldSaves = 0;
    bool m_heldSave = false;
    SubscriptionId m_remoteSubscription = 0;
    mutable std::unordered_set<std::string, Hash, std::equal_to<>> m_warnedKeys;
};

}  // namespace vb
