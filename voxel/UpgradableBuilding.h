#pragma once
// A building with a chain of variants (the buildings on its direct children, in child order), one shown at
// a time: the crew builds the first variant, and each upgrade swaps the shown variant for the next child.
// At most one variant has a stored brick count equal to its total, the one shown, so a restart finds it by
// walking the variants from the last back to the first.
#include <functional>
#include <string>
#include <vector>

#include "game/Bank.h"
#include "scene/Ref.h"
#include "voxel/IVoxObject.h"

namespace vb {

// The coin shower of an upgrade, implemented by the coin spawner component on a direct child of the
// upgradable building.
class IUpgradeCoinSpawner {
public:
    virtual ~IUpgradeCoinSpawner() = default;
    // `count` flying coins worth `coinsToBank` in total.
    virtual void Spawn(int count, int coinsToBank, Currency currency) = 0;
};

class UpgradableBuilding : public IVoxObject {
public:
    static constexpr const char* kTypeName = "UpgradableBuilding";
    static constexpr int kUpgradeCoins = 7;  // coins flying per upgrade

    std::vector<Ref<IVoxObject>> m_list;  // every variant, in child order
    Ref<IVoxObject> m_defaultVox;         // the first variant, the one the crew builds

    // The scene-start step, once: the variant list, and every direct child's loader cleared. Runs before
    // the first restore (every operation calls it, so a building that nobody prepared still works).
    void InitList();

    bool IsCompleted() const override;
    bool BuildingInProcess() const override;
    void StartBuild() override;
    int AddBrick(int count) override;
    void OnSaveBrick() override;
    bool Load() override;
    Vec3 GetPointOutsideCollider(const Vec3& truckPos) override;
    Vec3 GetRandomPos() override;
    Bounds GetFootprint() override;
    SceneObject* GetSpawnPoint() const override;
    int GetTotalVoxels() const override;
    int GetVoxels() const override;
    bool LoadCache(std::function<void()> loadCompl) override;
    void Command(const std::string& cmd) override;

    // The shown (first complete) variant, or with `next` the building on the child after it; null when no
    // variant is complete or there is no such building.
    IVoxObject* GetBuildinigCompleted(bool next) const;
    bool HasUpgrades() const { return GetBuildinigCompleted(true) != nullptr; }
    // How many variants come before the shown one (0 when none is complete).
    int GetBuildinigIndex() const;
    // Shows the next variant instead of the current one; false when there is none. `target` is not used.
    bool UpgradeObject(int coinsToBank, SceneObject* target);

private:
    // The variant of each direct child (null for a child without a building), in child order.
    std::vector<IVoxObject*> ChildVariants() const;
    // m_defaultVox after InitList; logged and null for a building without variants.
    IVoxObject* First();
    IVoxObject* First() const;

    bool m_inited = false;
};

}  // namespace vb
