#pragma once
// The ledger of money in flight: every payment whose goods come later (an upgrade half a second after
// the button, an event's start and its profit, the pieces of a coin shower, a win reward, a watched
// video's car) is written down as owed, in the same save as the payment. The record is closed when the
// goods arrive; whatever is still open at focus loss, at quit or at the next start is delivered then, so
// nothing paid for or earned is lost, and nothing is paid twice.
//
// The store holds writes until its next save: a record is written first and the purse's own save (one
// currency, one transaction) commits both. Closing works the same way: the record goes, and the save the
// goods make commits its removal with them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/Bank.h"
#include "gfx/AppLifecycle.h"
#include "scene/World.h"

namespace vb {

// One credit owed.
struct Owed {
    uint64_t id = 0;
    std::string kind = "credit";  // what the goods are: a credit of money, or a kind with a delivery
    Currency paidIn = Currency::coins;
    int paid = 0;  // what was taken from the purse for it (0: a reward)
    Currency dueIn = Currency::coins;
    int due = 0;     // the money owed (a credit), or the coins that come with the goods
    std::string to;  // who receives the goods: a scene path; empty for the purse
    int arg = 0;     // a detail of the goods (which car, one part or every part)
};

class Ledger : public WorldService, public AppLifecycle {
public:
    static constexpr const char* kKey = "money_owed";
    static constexpr const char* kCredit = "credit";

    // Delivers the goods of a record; false when they cannot be delivered any more (the receiver is gone
    // from the city), and then the payment is given back.
    using Delivery = std::function<bool(const Owed&)>;

    // The ledger of the current World; its stored records are read on first use.
    static Ledger& Instance();
    // Who delivers goods of `kind`. Code, not state: the same for every running game.
    static void SetDelivery(const std::string& kind, Delivery delivery);

    Ledger();
    ~Ledger() override;
    Ledger(const Ledger&) = delete;
    Ledger& operator=(const Ledger&) = delete;

    // Takes `owed.paid` from the purse and records the goods, in one save. 0 when the purse is short
    // (nothing is taken, nothing recorded).
    uint64_t Buy(Owed owed);
    // Records goods or money owed without taking anything (a reward, a profit), saved at once.
    uint64_t Owe(Owed owed);

    const Owed* Find(uint64_t id) const;
    bool IsOpen(uint64_t id) const { return Find(id) != nullptr; }
    // The oldest open record of `kind` for `to`, or 0.
    uint64_t FindOpen(std::string_view kind, std::string_view to) const;
    bool HasOpen(std::string_view kind, std::string_view to) const { return FindOpen(kind, to) != 0; }
    // Money still owed in `currency` by open credits.
    int OwedIn(Currency currency) const;

    // Changes what an open credit pays (a doubled reward); false when it is closed already.
    bool SetDue(uint64_t id, int due);
    // Delivers the goods (a credit pays its money) and closes the record; false when it was closed already.
    bool Settle(uint64_t id);
    // Pays `amount` of an open credit now (one piece of a flight) and keeps the rest owed; the record
    // closes when nothing is left. The amount actually paid.
    int PayPart(uint64_t id, int amount);
    // Delivers everything still open, oldest first (focus loss, quit, the next start).
    void SettleAll();

    // A phone may end an app in the background without a word: what is owed is delivered at once.
    void OnFocus(bool focused) override {
        if (!focused) SettleAll();
    }
    void OnQuit() override { SettleAll(); }

    const std::vector<Owed>& Open() const { return m_open; }

private:
    void Load();
    // Writes the open records to the store, without saving.
    void Write() const;
    void Deliver(const Owed& owed);

    std::vector<Owed> m_open;
    uint64_t m_nextId = 1;
    // Made before the ledger, so it outlives it.
    AppLifecycleHub* m_lifecycle = nullptr;
};

}  // namespace vb
