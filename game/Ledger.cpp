/*
 * Keeps a stored list of payments and credits that have started but not yet arrived, so an
 * interrupted one can be completed on a later run. Buy and Owe append a record, Write turns the
 * list into JSON in the PrefStore, and a save commits it together with the purse. Settle closes a
 * record and hands it to Deliver, which credits the purse, calls the handler registered for its
 * kind or gives the payment back. Load restores the list at construction, and Game::Start then
 * settles whatever is left.
 */
#include "game/Ledger.h"

#include <algorithm>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "log/Log.h"
#include "prefs/PrefStore.h"

namespace vb {
namespace {

// The handlers live outside any Ledger, so they can be registered before one exists and outlast a
// change of World.
std::map<std::string, Ledger::Delivery, std::less<>>& Deliveries() {
    static std::map<std::string, Ledger::Delivery, std::less<>> deliveries;
    return deliveries;
}

bool Spend(Currency currency, int amount) {
    return currency == Currency::diamonds ? Bank::SpendDiamonds(amount) : Bank::SpendCoins(amount);
}

void Credit(Currency currency, int amount) {
    if (amount <= 0) return;
    if (currency == Currency::diamonds)
        Bank::AddDiamonds(amount);
    else
        Bank::AddCoin(amount);
}

// Currencies are stored as their enum numbers and CurrencyOf reads 1 as diamonds, so renumbering
// the enum would change the meaning of existing saves.
nlohmann::json ToJson(const Owed& o) {
    return {{"id", o.id},
            {"kind", o.kind},
            {"paid", {static_cast<int>(o.paidIn), o.paid}},
            {"due", {static_cast<int>(o.dueIn), o.due}},
            {"to", o.to},
            {"arg", o.arg}};
}

Currency CurrencyOf(const nlohmann::json& j) {
    return j.is_number_integer() && j.get<int64_t>() == 1 ? Currency::diamonds : Currency::coins;
}

int AmountOf(const nlohmann::json& j) {
    // A stored amount is clamped to what the purse can honour: never negative, never past 32 bits.
    if (!j.is_number_integer()) return 0;
    // For example, -5 becomes 0 and 3000000000 becomes 2147483647.
    return static_cast<int>(std::clamp<int64_t>(j.get<int64_t>(), 0, std::numeric_limits<int>::max()));
}

// One stored record, or nothing when it is not one (logged by the caller).
std::optional<Owed> FromJson(const nlohmann::json& j) {
    // Only the id and the kind are required; any other field that is absent or malformed keeps its
    // default from Owed.
    if (!j.is_object() || !j.contains("id") || !j["id"].is_number_unsigned() || !j.contains("kind") ||
        !j["kind"].is_string())
        return std::nullopt;
    Owed o;
    o.id = j["id"].get<uint64_t>();
    o.kind = j["kind"].get<std::string>();
    const nlohmann::json paid = j.value("paid", nlohmann::json::array());
    const nlohmann::json due = j.value("due", nlohmann::json::array());
    if (paid.is_array() && paid.size() == 2) o.paidIn = CurrencyOf(paid[0]), o.paid = AmountOf(paid[1]);
    if (due.is_array() && due.size() == 2) o.dueIn = CurrencyOf(due[0]), o.due = AmountOf(due[1]);
    if (j.contains("to") && j["to"].is_string()) o.to = j["to"].get<std::string>();
    if (j.contains("arg") && j["arg"].is_number_integer()) o.arg = AmountOf(j["arg"]);
    return o;
}

}  // namespace

Ledger& Ledger::Instance() {
    return World::Current().Service<Ledger>();
}

// A second handler for the same kind replaces the first. Handlers must be in place before
// SettleAll runs at start-up, or stored purchases of their kind are refunded instead of delivered.
void Ledger::SetDelivery(const std::string& kind, Delivery delivery) {
    Deliveries()[kind] = std::move(delivery);
}

Ledger::Ledger() : m_lifecycle(&World::Current().Service<AppLifecycleHub>()) {
    m_lifecycle->Add(this);
    Load();
}

Ledger::~Ledger() {
    m_lifecycle->Remove(this);
}

void Ledger::Load() {
    const PrefStore& store = PrefStore::Instance();
    if (!store.HasKey(kKey)) return;
    // With exceptions turned off, broken text yields a discarded value, which is not an array and
    // so takes the branch below.
    const nlohmann::json doc = nlohmann::json::parse(store.GetString(kKey), nullptr, false);
    if (!doc.is_array()) {
        LogWarning("game", "the stored money in flight (\"{}\") is not a list; it is dropped", kKey);
        return;
    }
    for (const nlohmann::json& j : doc) {
        std::optional<Owed> owed = FromJson(j);
        if (!owed) {
            LogWarning("game", "a stored record of money in flight is unreadable; it is dropped");
            continue;
        }
        // New ids stay above every restored one: after loading ids 3 and 7 the next is at least 8.
        m_nextId = std::max(m_nextId, owed->id + 1);
        m_open.push_back(std::move(*owed));
    }
}

// Changes the store without saving it; each caller arranges the save, so the record and the purse
// can be committed together.
void Ledger::Write() const {
    PrefStore& store = PrefStore::Instance();
    if (m_open.empty()) {
        store.DeleteKey(kKey);
        return;
    }
    nlohmann::json doc = nlohmann::json::array();
    for (const Owed& o : m_open) doc.push_back(ToJson(o));
    store.SetString(kKey, doc.dump());
}

// Returns the new record's id, or 0 when the amount is negative, the purse is short or the
// spending fails.
uint64_t Ledger::Buy(Owed owed) {
    if (owed.paid < 0 ||
        !(owed.paidIn == Currency::diamonds ? Bank::IsHaveDiamond(owed.paid) : Bank::IsHaveCoins(owed.paid)))
        return 0;
    owed.id = m_nextId++;
    m_open.push_back(owed);
    Write();
    // The purse's save commits the record with the payment.
    if (!Spend(owed.paidIn, owed.paid)) {
        // The record was appended last, so removing the last entry undoes it.
        m_open.pop_back();
        Write();
        return 0;
    }
    return owed.id;
}

uint64_t Ledger::Owe(Owed owed) {
    owed.id = m_nextId++;
    m_open.push_back(std::move(owed));
    Write();
    // No payment follows here whose save could carry the record, so it is saved directly.
    PrefStore::Instance().Save();
    return m_open.back().id;
}

// The result points into m_open, so use it before the next call that changes the list.
const Owed* Ledger::Find(uint64_t id) const {
    for (const Owed& o : m_open)
        if (o.id == id) return &o;
    return nullptr;
}

uint64_t Ledger::FindOpen(std::string_view kind, std::string_view to) const {
    for (const Owed& o : m_open)
        if (o.kind == kind && o.to == to) return o.id;
    return 0;
}

// Summed in 64 bits and capped at the end, so several large credits cannot overflow the int.
int Ledger::OwedIn(Currency currency) const {
    int64_t sum = 0;
    for (const Owed& o : m_open)
        if (o.kind == kCredit && o.dueIn == currency) sum += o.due;
    return static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int>::max()));
}

bool Ledger::SetDue(uint64_t id, int due) {
    for (Owed& o : m_open)
        if (o.id == id) {
            o.due = std::max(0, due);
            Write();
            PrefStore::Instance().Save();
            return true;
        }
    return false;
}

bool Ledger::Settle(uint64_t id) {
    const auto it = std::find_if(m_open.begin(), m_open.end(), [id](const Owed& o) { return o.id == id; });
    if (it == m_open.end()) return false;
    // Copied because the erase invalidates the iterator and a delivery may change the list again.
    const Owed owed = *it;
    m_open.erase(it);
    // Closed before the goods go out: a delivery may start new flights, and the save it makes commits
    // the closing with the goods.
    Write();
    Deliver(owed);
    PrefStore::Instance().Save();
    return true;
}

int Ledger::PayPart(uint64_t id, int amount) {
    const auto it = std::find_if(m_open.begin(), m_open.end(), [id](const Owed& o) { return o.id == id; });
    if (it == m_open.end() || it->kind != kCredit) return 0;
    // With 100 due, a request for 30 pays 30 and leaves 70; a later request for 90 pays 70 and
    // closes the record.
    const int paid = std::clamp(amount, 0, it->due);
    const Currency currency = it->dueIn;
    it->due -= paid;
    if (it->due == 0) m_open.erase(it);
    Write();
    Credit(currency, paid);
    PrefStore::Instance().Save();
    return paid;
}

// Takes the front afresh each round because a delivery may add records, which are then settled
// too. Settle removes the record before delivering it, so each round closes one.
void Ledger::SettleAll() {
    while (!m_open.empty()) Settle(m_open.front().id);
}

void Ledger::Deliver(const Owed& owed) {
    if (owed.kind == kCredit) {
        Credit(owed.dueIn, owed.due);
        return;
    }
    const auto& deliveries = Deliveries();
    const auto it = deliveries.find(owed.kind);
    // A kind without a handler, an empty handler and one that returns false all lead to the refund
    // below.
    if (it != deliveries.end() && it->second && it->second(owed)) return;
    // Nothing can be delivered for it any more: the player gets the payment back.
    LogWarning("game", "the {} bought for '{}' cannot be delivered; {} {} given back", owed.kind, owed.to,
               owed.paid, owed.paidIn == Currency::diamonds ? "diamonds" : "coins");
    Credit(owed.paidIn, owed.paid);
}

}  // namespace vb
