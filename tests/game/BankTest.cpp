/*
 * Checks the purse through its balances, its notices and what the store holds. The fixture turns
 * each notice into a line of text that includes the stored values of that moment, so a single
 * comparison covers the order of the notices and whether the write came before them. Balances are
 * 0 until Bank::Read is called, so the tests call it before they change anything. The last two
 * tests follow the purse across a restart and count the disk syncs of each change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FaultyDisk.h"
#include "SaveFixture.h"
#include "game/Bank.h"
#include "game/Stats.h"
#include "prefs/PrefStore.h"

namespace vb {
namespace {
using test::GameRun;
using test::TempFolder;

// Records every notice with the balances and the stored coins at the moment it was raised.
class BankTest : public ::testing::Test {
protected:
    // The listeners capture this, so they may only be called while the fixture lives.
    void SetUp() override {
        Bank::EventBankChanged().Subscribe(
            [this](int c, int d) { Note("changed " + std::to_string(c) + " " + std::to_string(d)); });
        Bank::EventAddCoins().Subscribe([this](int a) { Note("coins +" + std::to_string(a)); });
        Bank::EventAddDiamonds().Subscribe([this](int a) { Note("diamonds +" + std::to_string(a)); });
    }
    // A stored value of -1 means the key is missing, which tells "not written yet" apart from a
    // stored 0.
    void Note(const std::string& what) {
        notices.push_back(what + " (stored " + std::to_string(PrefStore::Instance().GetInt("num_coins", -1)) +
                          "/" + std::to_string(PrefStore::Instance().GetInt("num_diamond", -1)) + ")");
    }
    // Hands over the notices and leaves the list empty, so each expectation sees only what came
    // after the last Take.
    std::vector<std::string> Take() { return std::exchange(notices, {}); }

    GameRun run;
    std::vector<std::string> notices;
};

TEST_F(BankTest, FreshInstallReadsTwentyCoins) {
    EXPECT_EQ(Bank::CoinsAmount(), 0) << "nothing before Read";
    Bank::Read();
    EXPECT_EQ(Bank::CoinsAmount(), 20);
    EXPECT_EQ(Bank::DiamondsAmount(), 0);
    // The starting 20 coins are announced but not written: both keys are still missing after Read.
    EXPECT_EQ(Take(), std::vector<std::string>{"changed 20 0 (stored -1/-1)"});
}

TEST_F(BankTest, AddingRaisesTheAddNoticeFirstWithTheStoreAlreadyWritten) {
    Bank::Read();
    Take();
    // A change writes its own currency only, in one save: the diamonds stay as they were (not stored).
    Bank::AddCoin(5);
    EXPECT_EQ(Take(), (std::vector<std::string>{"coins +5 (stored 25/-1)", "changed 25 0 (stored 25/-1)"}));
    // Adding 0 or -3 coins leaves the 25 as they are and raises only the change notice.
    Bank::AddCoin(0);
    Bank::AddCoin(-3);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"changed 25 0 (stored 25/-1)", "changed 25 0 (stored 25/-1)"}));
    // Diamonds take the amount as given: 0 still raises the add notice and writes the key, and -2
    // brings the balance from 0 to -2.
    Bank::AddDiamonds(0);
    Bank::AddDiamonds(-2);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"diamonds +0 (stored 25/0)", "changed 25 0 (stored 25/0)",
                                        "diamonds +-2 (stored 25/-2)", "changed 25 -2 (stored 25/-2)"}));
}

TEST_F(BankTest, SpendingNeedsTheBalanceAndRaisesOnlyTheChangeNotice) {
    Bank::Read();
    Bank::AddDiamonds(4);
    Take();
    // One more than the balance, 21 of 20 and 5 of 4, is refused as a whole: nothing is taken and
    // no notice goes out.
    EXPECT_FALSE(Bank::SpendCoins(21));
    EXPECT_FALSE(Bank::SpendDiamonds(5));
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(Bank::IsHaveCoins(20));
    EXPECT_FALSE(Bank::IsHaveCoins(21));
    // Spending the exact balance is allowed and ends at 0.
    EXPECT_TRUE(Bank::SpendCoins(20));
    EXPECT_TRUE(Bank::SpendDiamonds(4));
    EXPECT_EQ(Take(), (std::vector<std::string>{"changed 0 4 (stored 0/4)", "changed 0 0 (stored 0/0)"}));
    EXPECT_FALSE(Bank::IsHaveDiamond(1));
}

TEST_F(BankTest, BalancesStopAtTheLimitInsteadOfWrapping) {
    Bank::Read();
    // With the 20 coins already there, a plain int sum would overflow.
    Bank::AddCoin(std::numeric_limits<int>::max());
    EXPECT_EQ(Bank::CoinsAmount(), std::numeric_limits<int>::max());
    EXPECT_EQ(Stats::Instance().coins(), std::numeric_limits<int>::max());
}

TEST_F(BankTest, UnsubscribedListenersAreNotCalled) {
    int calls = 0;
    const SubscriptionId id = Bank::EventAddCoins().Subscribe([&](int) { ++calls; });
    // A listener that removes itself while the notice runs.
    SubscriptionId once = 0;
    // Captures once by reference, because the id is assigned only after Subscribe has returned.
    once = Bank::EventAddCoins().Subscribe([&](int) {
        ++calls;
        Bank::EventAddCoins().Unsubscribe(once);
    });
    // Both listeners hear this one, which makes 2; the second then removes itself. With the first
    // unsubscribed too, the next AddCoin leaves the count at 2.
    Bank::AddCoin(1);
    EXPECT_EQ(calls, 2);
    Bank::EventAddCoins().Unsubscribe(id);
    Bank::AddCoin(1);
    EXPECT_EQ(calls, 2);
}

TEST(BankWorldTest, EachGameHasItsOwnPurseAndTheSaveCarriesIt) {
    TempFolder dir;
    {
        // The inner scope ends the first game before the second one opens the same folder.
        GameRun run(dir.Path());
        Bank::Read();
        Bank::AddCoin(100);
        Bank::AddDiamonds(7);
    }
    GameRun run(dir.Path());
    // The new game starts with an empty purse and no listeners from the first. Read then brings
    // back 20 + 100 coins and 7 diamonds.
    EXPECT_EQ(Bank::CoinsAmount(), 0);
    EXPECT_FALSE(Bank::EventBankChanged().HasSubscribers());
    Bank::Read();
    EXPECT_EQ(Bank::CoinsAmount(), 120);
    EXPECT_EQ(Bank::DiamondsAmount(), 7);
}

}  // namespace
}  // namespace vb

namespace vb {
namespace {

// Every change of the purse is one transaction on disk: one sync, and never coins without diamonds.
TEST(BankSaveTest, EveryChangeOfThePurseIsOneSyncedTransaction) {
    test::TempFolder dir;
    // Declared before run, so the game opens its files through this disk and is gone before the
    // disk is taken away.
    test::FaultyDisk disk;  // healthy: it only counts
    test::GameRun run(dir.Path());
    Bank::Read();
    Stats::Instance();
    // Drops the syncs made by loading the purse and the stats, so that the counts below belong to
    // one change each.
    disk.TakeSyncs();
    Bank::AddCoin(5);
    EXPECT_EQ(disk.TakeSyncs(), 1);
    Bank::AddDiamonds(2);
    EXPECT_EQ(disk.TakeSyncs(), 1);
    EXPECT_TRUE(Bank::SpendCoins(3));
    EXPECT_EQ(disk.TakeSyncs(), 1);
    EXPECT_EQ(PrefStore::Instance().GetInt("num_coins"), 22);
    EXPECT_EQ(PrefStore::Instance().GetInt("num_diamond"), 2);
}

}  // namespace
}  // namespace vb
