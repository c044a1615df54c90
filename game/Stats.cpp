/*
 * Keeps the player's progress, purse, options and timers as keys in PrefStore, and adds variables
 * that live only in memory and a pass-through to RemoteSettings. Persisted numbers are not cached:
 * a getter reads the store each time, and a setter writes it and calls Flush. Flush saves at once
 * unless a OneSave is alive, in which case the outermost one saves at its end. Time-based values
 * all take the current moment from TimeAntiCheat through TimeNow, so they share one clock.
 */
#include "game/Stats.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/RemoteSettings.h"
#include "game/TimeAntiCheat.h"
#include "log/Log.h"
#include "log/LogText.h"
#include "prefs/PrefStore.h"
#include "services/Analytics.h"
#include "services/OutTo.h"

namespace vb {

// Persisted integer properties: key, the value a fresh install reads, and the range the game can honour.
// A stored value outside its range (an edited save, an old bug) is read as the nearest end, with a warning.
struct Stats::IntProperty {
    const char* key;
    int defaultValue;
    // An entry that names no range gets 0 to Stats::kMaxCount, as kLevel and kSkin do.
    int lowest = 0;
    int highest = Stats::kMaxCount;
};

namespace {

using IntProperty = Stats::IntProperty;
// The purse may use the whole non-negative int range; a stored negative balance reads as 0.
constexpr IntProperty kCoins{"num_coins", 20, 0, std::numeric_limits<int>::max()};
constexpr IntProperty kDiamond{"num_diamond", 0, 0, std::numeric_limits<int>::max()};
constexpr IntProperty kLevel{"curr_level", 0};
// The three crew levels start at 1 and cannot read lower, so a stored 0 comes back as 1.
constexpr IntProperty kSpeed{"curr_speed", 1, 1, Stats::kMaxCrewLevel};
constexpr IntProperty kWorkers{"curr_workers", 1, 1, Stats::kMaxCrewLevel};
constexpr IntProperty kStrength{"curr_strength", 1, 1, Stats::kMaxCrewLevel};
constexpr IntProperty kCars{"curr_cars", 0};
constexpr IntProperty kStage{"curr_stage", 1};
constexpr IntProperty kBestScores{"best_scores", 0};
constexpr IntProperty kSkin{"skin", 0};
constexpr IntProperty kAdCounter{"ad_counter", 0};
constexpr IntProperty kRewardedCount{"rewarded_counter", 0};
constexpr IntProperty kMuteSFX{"sfx_mute", 0};
constexpr IntProperty kMuteVibro{"vibro_mute", 0};

constexpr double kSecondsPerDay = 86400.0;

std::string TimerKey(std::string_view name) {
    return std::string(Stats::kTimerPrefix) + std::string(name);
}

std::string Suffixed(std::string_view name, char axis) {
    std::string key(name);
    key.push_back(axis);
    return key;
}

}  // namespace

Stats& Stats::Instance() {
    return World::Current().Service<Stats>();
}

// The listener captures this, so the subscription id is kept for the destructor to remove it.
Stats::Stats() {
    Load();
    m_remoteSubscription =
        RemoteSettings::Instance().Completed().Subscribe([this](bool fromServer, bool changed, int response) {
            RemoteSettingsCompleted(fromServer, changed, response);
        });
}

// The World or its RemoteSettings may no longer be there at this point; then there is no list left
// to unsubscribe from. If they are, the listener has to go, or the next notice would call into a
// destroyed object.
Stats::~Stats() {
    if (World* w = World::CurrentOrNull())
        if (auto* remote = w->FindService<RemoteSettings>())
            remote->Completed().Unsubscribe(m_remoteSubscription);
}

// Runs once: the first start of the game records its day.
void Stats::Load() {
    PrefStore& store = PrefStore::Instance();
    auto day = store.HasKey(kFirstStartKey) ? ParseDate(store.GetString(kFirstStartKey)) : std::nullopt;
    if (!day) {
        if (store.HasKey(kFirstStartKey))
            LogWarning("stats", "stored first start day '{}' is not a date; starting the day count today",
                       store.GetString(kFirstStartKey));
        // A missing day and an unreadable one are treated alike: today, cut to its start, is
        // stored and saved, so the next start finds a valid date.
        const DateTime today = StartOfDay(TimeNow());
        store.SetString(kFirstStartKey, FormatDate(today));
        Flush();
        day = today;
    }
    _firstStart = *day;
}

DateTime Stats::TimeNow() const {
    return TimeAntiCheat::Instance().TimeNow();
}

// Counts calendar days, because the first start is held as the start of its day: a first run at
// 23:00 and a look at 01:00 the next day are 25 hours from that midnight, 1.04 days, read as 1.
// The clamp comes before the cast because converting a double outside the int range is undefined.
int Stats::DaysFromStart() const {
    const double days = SecondsBetween(_firstStart, TimeNow()) / kSecondsPerDay;
    return static_cast<int>(std::clamp(std::trunc(days), -1e9, 1e9));
}

void Stats::LoseFocus() {
    PrefStore& store = PrefStore::Instance();
    store.SetString(kFocusLoseKey, FormatDateTime(TimeNow()));
    Flush();
}

// Empty both for a missing key and for text that does not parse, so callers need a single
// fallback. The bad text stays in the store and is reported once per key, as this may be called
// often.
std::optional<DateTime> Stats::ReadDateTime(std::string_view key) const {
    PrefStore& store = PrefStore::Instance();
    if (!store.HasKey(key)) return std::nullopt;
    const std::string text = store.GetString(key);
    if (auto t = ParseDateTime(text)) return t;
    if (!m_warnedKeys.contains(key)) {
        m_warnedKeys.emplace(key);
        LogWarning("stats", "stored time '{}' under '{}' is not a date-time; read as missing", text, key);
    }
    return std::nullopt;
}

float Stats::TimeFromFocusLose() const {
    const DateTime now = TimeNow();
    // Without a recorded moment the current time in whole seconds stands in, so this reads below 1 s.
    const DateTime lost = ReadDateTime(kFocusLoseKey).value_or(WholeSeconds(now));
    return static_cast<float>(SecondsBetween(lost, now));
}

// Writes have already reached the store when this is called; only the save is put off while a
// OneSave is alive.
void Stats::Flush() {
    if (m_heldSaves > 0)
        m_heldSave = true;
    else
        PrefStore::Instance().Save();
}

// Groups several writes into one save, so they are committed together. The count lets these
// objects nest: with an inner one inside an outer one, the inner end brings it from 2 to 1 and
// saves nothing, and the outer end saves once.
Stats::OneSave::OneSave() : m_stats(Stats::Instance()) {
    ++m_stats.m_heldSaves;
}

Stats::OneSave::~OneSave() {
    // Without a Flush in between there is nothing to commit, so no save is made.
    if (--m_stats.m_heldSaves == 0 && m_stats.m_heldSave) {
        m_stats.m_heldSave = false;
        PrefStore::Instance().Save();
    }
}

int Stats::ReadInt(const char* key, int defaultValue) const {
    return PrefStore::Instance().GetInt(key, defaultValue);
}

// Clamps only what is returned; the stored value stays as it is until the next write. The warning
// is given once per key, since getters read the store on every call.
int Stats::ReadInt(const IntProperty& p) const {
    const int stored = ReadInt(p.key, p.defaultValue);
    const int value = std::clamp(stored, p.lowest, p.highest);
    if (value != stored && !m_warnedKeys.contains(p.key)) {
        m_warnedKeys.emplace(p.key);
        LogWarning("stats", "stored '{}' is {}, more than the game can honour ({} to {}); read as {}", p.key,
                   stored, p.lowest, p.highest, value);
    }
    return value;
}

// Stores the value as given, without the range check: the limits of an IntProperty are applied
// when it is read back.
void Stats::WriteInt(const char* key, int value) {
    PrefStore& store = PrefStore::Instance();
    store.SetInt(key, value);
    Flush();
}

int Stats::coins() const {
    return ReadInt(kCoins);
}
void Stats::SetCoins(int v) {
    WriteInt(kCoins.key, v);
}
int Stats::diamond() const {
    return ReadInt(kDiamond);
}
void Stats::SetDiamond(int v) {
    WriteInt(kDiamond.key, v);
}
int Stats::level() const {
    return ReadInt(kLevel);
}
void Stats::SetLevel(int v) {
    WriteInt(kLevel.key, v);
}
int Stats::speed() const {
    return ReadInt(kSpeed);
}
void Stats::SetSpeed(int v) {
    WriteInt(kSpeed.key, v);
}
int Stats::workers() const {
    return ReadInt(kWorkers);
}
void Stats::SetWorkers(int v) {
    WriteInt(kWorkers.key, v);
}
int Stats::strength() const {
    return ReadInt(kStrength);
}
void Stats::SetStrength(int v) {
    WriteInt(kStrength.key, v);
}
int Stats::cars() const {
    return ReadInt(kCars);
}
void Stats::SetCars(int v) {
    WriteInt(kCars.key, v);
}
int Stats::stage() const {
    return ReadInt(kStage);
}
void Stats::SetStage(int v) {
    WriteInt(kStage.key, v);
}
int Stats::bestScores() const {
    return ReadInt(kBestScores);
}
// Only a higher score is written: with 50 stored, 40 and 50 change nothing and cause no save.
void Stats::SetBestScores(int v) {
    if (v > bestScores()) WriteInt(kBestScores.key, v);
}
int Stats::skin() const {
    return ReadInt(kSkin);
}
void Stats::SetSkin(int v) {
    WriteInt(kSkin.key, v);
}
int Stats::adCounter() const {
    return ReadInt(kAdCounter);
}
void Stats::SetAdCounter(int v) {
    WriteInt(kAdCounter.key, v);
}
int Stats::RewardedCount() const {
    return ReadInt(kRewardedCount);
}
void Stats::SetRewardedCount(int v) {
    WriteInt(kRewardedCount.key, v);
}
// Any positive stored number means muted. A negative one is clamped to 0 first and so reads as not
// muted.
bool Stats::muteSFX() const {
    return ReadInt(kMuteSFX) != 0;
}
void Stats::SetMuteSFX(bool v) {
    WriteInt(kMuteSFX.key, v ? 1 : 0);
}
bool Stats::muteVibro() const {
    return ReadInt(kMuteVibro) != 0;
}
void Stats::SetMuteVibro(bool v) {
    WriteInt(kMuteVibro.key, v ? 1 : 0);
}

// Set by the first successful settings notice and not cleared by a later failed one. It is a
// temporary variable, so it starts out false again with each new Stats.
bool Stats::IsRemoteSettingsUpdated() const {
    return GetTempVarInt(kRemoteUpdatedVar, 0) != 0;
}

// All or nothing: with 20 coins, a need of 30 returns false and writes nothing, while a need of 20
// succeeds and leaves 0.
bool Stats::SpendCoins(int need) {
    const int have = coins();
    if (need > have) return false;
    SetCoins(have - need);
    return true;
}

// Stores the moment of expiry, not the time left, so the timer goes on running while the game is
// closed. Setting it again replaces the earlier expiry.
void Stats::SetTimer(std::string_view name, int seconds) {
    PrefStore& store = PrefStore::Instance();
    store.SetString(TimerKey(name), FormatDateTime(AddSeconds(TimeNow(), seconds)));
    Flush();
}

// The seconds left, negative once the timer has run out: set for 60 and read 90 seconds later, it
// gives about -30.
float Stats::GetTimer(std::string_view name) const {
    const DateTime now = TimeNow();
    // A timer never set reads as expiring at the current whole second: between -1 and 0.
    const DateTime expiry = ReadDateTime(TimerKey(name)).value_or(WholeSeconds(now));
    return static_cast<float>(SecondsBetween(now, expiry));
}

bool Stats::HasTimer(std::string_view name) const {
    return HasTimerExist(name) && GetTimer(name) > 0;
}

// Tells whether the timer was ever set, not whether it is running: the key remains after expiry,
// when HasTimer is already false.
bool Stats::HasTimerExist(std::string_view name) const {
    return PrefStore::Instance().HasKey(TimerKey(name));
}

// The name is used as the store key without a prefix, so a parameter named like a fixed property,
// such as "skin", shares its value. The other overloads do the same.
void Stats::SetParam(std::string_view name, int value) {
    PrefStore& store = PrefStore::Instance();
    store.SetInt(name, value);
    Flush();
}

void Stats::SetParam(std::string_view name, float value) {
    PrefStore& store = PrefStore::Instance();
    store.SetFloat(name, value);
    Flush();
}

void Stats::SetParam(std::string_view name, std::string_view value) {
    PrefStore& store = PrefStore::Instance();
    store.SetString(name, value);
    Flush();
}

// A vector takes three float keys, "pos" becoming "posx", "posy" and "posz", with one Flush for
// all of them so that a save does not catch it half written.
void Stats::SetParam(std::string_view name, const Vec3& value) {
    PrefStore& store = PrefStore::Instance();
    store.SetFloat(Suffixed(name, 'x'), value.x);
    store.SetFloat(Suffixed(name, 'y'), value.y);
    store.SetFloat(Suffixed(name, 'z'), value.z);
    Flush();
}

int Stats::GetParamInt(std::string_view name, int defValue) const {
    return PrefStore::Instance().GetInt(name, defValue);
}

float Stats::GetParamFloat(std::string_view name, float defValue) const {
    return PrefStore::Instance().GetFloat(name, defValue);
}

std::string Stats::GetParamStr(std::string_view name, std::string_view defValue) const {
    return PrefStore::Instance().GetString(name, defValue);
}

// Each axis falls back to the default by itself.
Vec3 Stats::GetParamVector3(std::string_view name, float defValue) const {
    const PrefStore& store = PrefStore::Instance();
    return {store.GetFloat(Suffixed(name, 'x'), defValue), store.GetFloat(Suffixed(name, 'y'), defValue),
            store.GetFloat(Suffixed(name, 'z'), defValue)};
}

// A missing counter starts at 0, and the new value is saved and returned. At the top, 2147483647
// plus 1 gives -2147483648.
int Stats::ParamIncInt(std::string_view name, int addValue) {
    // Wraps like the 32-bit counter it is stored as, without undefined overflow.
    const auto sum =
        static_cast<int32_t>(static_cast<uint32_t>(GetParamInt(name, 0)) + static_cast<uint32_t>(addValue));
    SetParam(name, sum);
    return sum;
}

bool Stats::HasParam(std::string_view name) const {
    return PrefStore::Instance().HasKey(name);
}

void Stats::KillParam(std::string_view name) {
    PrefStore& store = PrefStore::Instance();
    store.DeleteKey(name);
    Flush();
}

void Stats::PutTemp(std::string_view name, TempValue value) {
    auto it = _tempVars.find(name);
    // An existing entry is assigned, because emplace would leave it unchanged. The new value may
    // be of another type, and readers must then ask for that one.
    if (it == _tempVars.end())
        _tempVars.emplace(std::string(name), std::move(value));
    else
        it->second = std::move(value);
}

bool Stats::HasTempVar(std::string_view name) const {
    return _tempVars.find(name) != _tempVars.end();
}

const Stats::TempValue* Stats::GetTempVar(std::string_view name) const {
    auto it = _tempVars.find(name);
    return it == _tempVars.end() ? nullptr : &it->second;
}

int Stats::GetTempVarInt(std::string_view name, int default_int) const {
    const TempValue* v = GetTempVar(name);
    if (!v) return default_int;
    // The type must match exactly: a float is not converted, not even 2.0. A missing variable
    // gives the default silently, a mismatch logs an error.
    if (const int* i = std::get_if<int>(v)) return *i;
    LogError("stats", "temporary variable '{}' is not an integer; using the default", name);
    return default_int;
}

float Stats::GetTempVarFloat(std::string_view name, float default_float) const {
    const TempValue* v = GetTempVar(name);
    if (!v) return default_float;
    if (const float* f = std::get_if<float>(v)) return *f;
    LogError("stats", "temporary variable '{}' is not a float; using the default", name);
    return default_float;
}

// This and the three getters below also answer before any download has arrived, from the shipped
// values or else the given default.
int Stats::GetRemoteInt(std::string_view name, int defaultValue) const {
    return RemoteSettings::Instance().GetInt(name, defaultValue);
}
float Stats::GetRemoteFloat(std::string_view name, float defaultValue) const {
    return RemoteSettings::Instance().GetFloat(name, defaultValue);
}
bool Stats::GetRemoteBool(std::string_view name, bool defaultValue) const {
    return RemoteSettings::Instance().GetBool(name, defaultValue);
}
std::string Stats::GetRemoteStr(std::string_view name, std::string_view defaultValue) const {
    return RemoteSettings::Instance().GetString(name, defaultValue);
}

// Called for every completion notice, failures included. All are logged and sent to analytics, but
// only an OK response sets the flag behind IsRemoteSettingsUpdated.
void Stats::RemoteSettingsCompleted(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse) {
    if (serverResponse == RemoteSettings::kResponseOk) SetTempVar(kRemoteUpdatedVar, 1);
    OutTo::Out("RemoteSettings COMPLETED ++ !! resp " + std::to_string(serverResponse) + " Updt " +
               TrueFalse(settingsChanged) + " fromServ" + TrueFalse(wasUpdatedFromServer));
    Analytics::SendEvent("REMOTE_SETTINGS_UPDATED", "from_server", wasUpdatedFromServer, "settings_changed",
                         settingsChanged, "response", serverResponse);
}

}  // namespace vb
