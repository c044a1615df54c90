#pragma once
// The player's purse of coins and diamonds. The balances live in memory and are written through to the
// stats store after every change; three notices announce changes, each raised after the balance and the
// store are updated, so a listener reading CoinsAmount() sees the new value. All state belongs to the
// running game (a new World starts with an empty purse until Read).
#include "game/Multicast.h"

namespace vb {

enum class Currency { coins = 0, diamonds = 1 };

class Bank {
public:
    Bank() = delete;

    // (coins, diamond): after every change and after Read.
    static Multicast<int, int>& EventBankChanged();
    // The amount, after coins or diamonds were added.
    static Multicast<int>& EventAddCoins();
    static Multicast<int>& EventAddDiamonds();

    static int CoinsAmount();
    static int DiamondsAmount();

    static void Read();  // balances from the stats store, then EventBankChanged
    static void Save();  // balances to the stats store

    // Adds amount >= 1 (saves, EventAddCoins); EventBankChanged in every case.
    static void AddCoin(int amount);
    // Adds amount of any sign (saves, EventAddDiamonds), then EventBankChanged.
    static void AddDiamonds(int amount);
    // False, with no change and no notice, when the balance is short.
    static bool SpendCoins(int amount);
    static bool SpendDiamonds(int amount);
    static bool IsHaveCoins(int amount);
    static bool IsHaveDiamond(int amount);
};

}  // namespace vb
