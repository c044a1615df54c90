/*
 * Holds both balances and their three notices in one Purse, a service of the current World, and
 * mirrors the balances to Stats. A change updates the Purse first, then the store, then raises the
 * notices, so listeners find both up to date. Read goes the other way, from the store to the
 * Purse, and must run before the balances mean anything in a new World.
 */
#include "game/Bank.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/Stats.h"
#include "scene/World.h"

namespace vb {
namespace {

struct Purse : WorldService {
    Multicast<int, int> EventBankChanged;
    Multicast<int> EventAddCoins;
    Multicast<int> EventAddDiamonds;
    int m_coinsAmount = 0;
    int m_diamondsAmount = 0;
};

Purse& Current() {
    return World::Current().Service<Purse>();
}

// Balances stay within 32 bits: a sum past the limit stops at it instead of wrapping.
int Saturate(int64_t v) {
    // The caller adds in 64 bits, so the true sum arrives here: 2147483647 + 1 comes in as
    // 2147483648 and leaves as 2147483647.
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// One currency, one save: a record written just before (the ledger's) is committed with it.
void SaveCoins(const Purse& p) {
    Stats::Instance().SetCoins(p.m_coinsAmount);
}
void SaveDiamonds(const Purse& p) {
    Stats::Instance().SetDiamond(p.m_diamondsAmount);
}

// Reads the balances at the moment of the call, so if an EventAddCoins listener has just spent
// coins, the totals sent here already include that.
void RaiseChanged(Purse& p) {
    if (p.EventBankChanged.HasSubscribers()) p.EventBankChanged.Invoke(p.m_coinsAmount, p.m_diamondsAmount);
}

}  // namespace

Multicast<int, int>& Bank::EventBankChanged() {
    return Current().EventBankChanged;
}
Multicast<int>& Bank::EventAddCoins() {
    return Current().EventAddCoins;
}
Multicast<int>& Bank::EventAddDiamonds() {
    return Current().EventAddDiamonds;
}

int Bank::CoinsAmount() {
    return Current().m_coinsAmount;
}
int Bank::DiamondsAmount() {
    return Current().m_diamondsAmount;
}

void Bank::Read() {
    Purse& p = Current();
    Stats& stats = Stats::Instance();
    p.m_coinsAmount = stats.coins();
    p.m_diamondsAmount = stats.diamond();
    RaiseChanged(p);
}

void Bank::Save() {
    const Purse& p = Current();
    // Both currencies in one transaction: one disk sync, and never the coins without the diamonds.
    const Stats::OneSave together;
    // Must stay alive until both saves below are done; its scope is what joins them.
    SaveCoins(p);
    SaveDiamonds(p);
}

void Bank::AddCoin(int amount) {
    Purse& p = Current();
    if (amount >= 1) {
        p.m_coinsAmount = Saturate(int64_t{p.m_coinsAmount} + amount);
        SaveCoins(p);
        // Carries the amount asked for, which exceeds the real gain when the balance stopped at
        // the limit.
        if (p.EventAddCoins.HasSubscribers()) p.EventAddCoins.Invoke(amount);
    }
    RaiseChanged(p);
}

void Bank::AddDiamonds(int amount) {
    Purse& p = Current();
    p.m_diamondsAmount = Saturate(int64_t{p.m_diamondsAmount} + amount);
    SaveDiamonds(p);
    if (p.EventAddDiamonds.HasSubscribers()) p.EventAddDiamonds.Invoke(amount);
    RaiseChanged(p);
}

bool Bank::SpendCoins(int amount) {
    Purse& p = Current();
    // A balance equal to the amount is enough: 50 coins pay a price of 50 and leave 0.
    if (p.m_coinsAmount < amount) return false;
    p.m_coinsAmount = Saturate(int64_t{p.m_coinsAmount} - amount);
    SaveCoins(p);
    RaiseChanged(p);
    return true;
}

bool Bank::SpendDiamonds(int amount) {
    Purse& p = Current();
    if (p.m_diamondsAmount < amount) return false;
    p.m_diamondsAmount = Saturate(int64_t{p.m_diamondsAmount} - amount);
    SaveDiamonds(p);
    RaiseChanged(p);
    return true;
}

bool Bank::IsHaveCoins(int amount) {
    return Current().m_coinsAmount >= amount;
}
bool Bank::IsHaveDiamond(int amount) {
    return Current().m_diamondsAmount >= amount;
}

}  // namespace vb
