/*
 * Follows an upgradable building from its first bricks to its last variant, with a restart in
 * between. The crew's bricks go to the first variant; an upgrade then moves the stored brick count
 * to the next one, disables the old variant's reactions and shows the new variant as found
 * complete. Progress therefore lives in the save store under the variants' guids, and Load
 * recovers the current variant from there. Recorders and a fake coin spawner log the calls for
 * comparison.
 */
#include <gtest/gtest.h>

#include "BuildingTestWorld.h"
#include "voxel/ChildOnOff.h"
#include "voxel/UpgradableBuilding.h"

namespace vb::test {
namespace {

// Stands in for the coin effect and keeps the arguments, so a test can check both how often the
// tower asked for coins and with which amounts.
struct FakeCoins : Component, IUpgradeCoinSpawner {
    std::vector<std::tuple<int, int, Currency>> spawned;
    void Spawn(int count, int coinsToBank, Currency currency) override {
        spawned.emplace_back(count, coinsToBank, currency);
    }
};

class Upgrades : public BuildingWorld {
protected:
    void SetUp() override {
        BuildingWorld::SetUp();
        WriteModel("Vox/small.vox", 2, 2, 1, Box(2, 2, 1, 5));
    }
    // The scene of an upgradable tower: variants v0, v1, v2 (v0 with a flag switched by ChildOnOff), then a
    // child with the coin spawner, which is not a building.
    UpgradableBuilding& MakeTower() {
        SceneObject& o = world->CreateObject("tower");
        UpgradableBuilding& u = o.AddComponent<UpgradableBuilding>();
        // After a Restart the old pointers refer to objects of a destroyed World, so variants,
        // flag and coins are all set anew here. The calls list belongs to the fixture and
        // survives; tests clear it themselves.
        variants.clear();
        for (int i = 0; i < 3; ++i) {
            variants.push_back(
                &MakeBuilding("v" + std::to_string(i), "Vox/small.vox", "v" + std::to_string(i), &o));
            AddRecorder(variants.back()->Object(), "v" + std::to_string(i));
        }
        variants[0]->Object().AddComponent<ChildOnOff>();
        flag = &world->CreateObject("flag", &variants[0]->Object());
        flag->SetActive(false);
        coins = &world->CreateObject("coins", &o).AddComponent<FakeCoins>();
        // Must come after the children are made: the tower has its default variant from this step
        // on, without a test calling InitList.
        PrepareBuildings(*world);
        return u;
    }
    std::vector<int> StoredCounts() const { return {Stored("v0"), Stored("v1"), Stored("v2")}; }
    bool Shown(int i) const {
        return variants[static_cast<size_t>(i)]->Object().FindChild("SOLID") != nullptr;
    }

    std::vector<VoxObject*> variants;
    SceneObject* flag = nullptr;
    FakeCoins* coins = nullptr;
};

TEST_F(Upgrades, TheCrewBuildsTheFirstVariantAndUpgradesMoveOnAcrossRestarts) {
    UpgradableBuilding& u = MakeTower();
    EXPECT_EQ(u.m_defaultVox.get(), variants[0]);
    EXPECT_EQ(u.GetObjGUID(), "");
    EXPECT_FALSE(u.Load());
    EXPECT_FALSE(u.HasUpgrades());
    u.StartBuild();
    EXPECT_TRUE(variants[0]->BuildingInProcess());
    EXPECT_EQ(u.GetTotalVoxels(), 4);
    EXPECT_EQ(u.AddBrick(2), 2);
    EXPECT_FALSE(u.IsCompleted());
    EXPECT_EQ(u.GetVoxels(), 2);
    EXPECT_EQ(u.AddBrick(2), 2);
    EXPECT_TRUE(u.IsCompleted());
    EXPECT_TRUE(flag->ActiveSelf());
    EXPECT_EQ(u.GetBuildinigCompleted(false), variants[0]);
    EXPECT_EQ(u.GetBuildinigCompleted(true), variants[1]);
    EXPECT_EQ(u.GetBuildinigIndex(), 0);

    // Drops the Execute that v0 recorded when the crew finished it, so that the list below holds
    // the upgrade's calls alone.
    calls.clear();
    EXPECT_TRUE(u.UpgradeObject(50, nullptr));
    // The 4 bricks of the finished v0 are now stored for v1 and v0 is back at 0, so at most one
    // variant is stored complete and a restart cannot show two.
    EXPECT_EQ(StoredCounts(), (std::vector<int>{0, 4, 0}));
    EXPECT_EQ(calls, (std::vector<std::string>{"v0:Disable", "v1:ExecuteComplited"}));
    EXPECT_FALSE(flag->ActiveSelf());
    // The finished form of v0 is destroyed by the upgrade but stays findable as a child until the
    // flush, so Shown(0) is checked only afterwards.
    world->FlushDestroyed();
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_EQ(coins->spawned, (std::vector<std::tuple<int, int, Currency>>{{7, 50, Currency::coins}}));
    EXPECT_EQ(u.GetBuildinigIndex(), 1);
    EXPECT_TRUE(u.HasUpgrades());

    // After a restart the walk from the last variant back finds v1 and stops there.
    Restart();
    calls.clear();
    UpgradableBuilding& again = MakeTower();
    EXPECT_TRUE(again.Load());
    EXPECT_EQ(calls, (std::vector<std::string>{"v1:ExecuteComplited"}));
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(2));
    EXPECT_EQ(again.GetBuildinigIndex(), 1);

    calls.clear();
    EXPECT_TRUE(again.UpgradeObject(80, nullptr));
    EXPECT_EQ(StoredCounts(), (std::vector<int>{0, 0, 4}));
    EXPECT_EQ(calls, (std::vector<std::string>{"v1:Disable", "v2:ExecuteComplited"}));
    EXPECT_EQ(again.GetBuildinigIndex(), 2);
    // The child after v2 carries no building: no further upgrade.
    EXPECT_EQ(again.GetBuildinigCompleted(true), nullptr);
    EXPECT_FALSE(again.HasUpgrades());
    EXPECT_FALSE(again.UpgradeObject(80, nullptr));
    // MakeTower made a new spawner after the restart, so the one entry is from the upgrade to v2;
    // the refused upgrade added none.
    EXPECT_EQ(coins->spawned.size(), 1u);
}

TEST_F(Upgrades, TheSceneStartStepClearsEveryVariantsLoader) {
    SceneObject& o = world->CreateObject("tower");
    UpgradableBuilding& u = o.AddComponent<UpgradableBuilding>();
    VoxObject& v0 = MakeBuilding("v0", "Vox/small.vox", "v0", &o);
    // MakeBuilding leaves the loader cleared, so grid and solid are loaded here first; otherwise
    // the checks after InitList would hold without it doing anything.
    v0.Loader()->LoadVox(false, nullptr);
    v0.Loader()->LoadSolid();
    u.InitList();
    EXPECT_FALSE(v0.Loader()->HasGrid());
    EXPECT_FALSE(v0.Loader()->m_voxSolid);
}

TEST_F(Upgrades, WithoutVariantsThereIsNothingToBuildOrUpgrade) {
    LogCapture log;
    UpgradableBuilding& u = world->CreateObject("empty").AddComponent<UpgradableBuilding>();
    u.InitList();
    EXPECT_FALSE(u.m_defaultVox);
    EXPECT_EQ(u.AddBrick(3), 0);
    EXPECT_FALSE(u.LoadCache([] {}));
    EXPECT_EQ(u.GetTotalVoxels(), 0);
    // Differs from a hub without members, which counts as complete once initialised: a tower
    // without variants stays incomplete.
    EXPECT_FALSE(u.IsCompleted());
    EXPECT_FALSE(u.Load());
    EXPECT_FALSE(u.UpgradeObject(10, nullptr));
    EXPECT_TRUE(log.Contains("without variants"));
}

}  // namespace
}  // namespace vb::test
