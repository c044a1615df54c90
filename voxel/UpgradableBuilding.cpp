/*
 * Presents several variants, the child objects in order, as one building. Construction calls and
 * brick counts go to the first variant, while completion, restore and upgrade look through all the
 * children. InitList runs once, before a variant is restored, because it empties their loaders. An
 * upgrade moves the stored completion from the finished variant to the child after it, then
 * restores that child through its own Load.
 */
#include "voxel/UpgradableBuilding.h"

#include <utility>

#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "voxel/VoxLoader.h"
#include "voxel/VoxObjectSupport.h"

namespace vb {

// One entry per child, null where the child is no building, so positions here match child order;
// callers must check for null.
std::vector<IVoxObject*> UpgradableBuilding::ChildVariants() const {
    std::vector<IVoxObject*> out;
    out.reserve(Object().ChildCount());
    for (const auto& child : Object().Children()) out.push_back(child->GetComponent<IVoxObject>());
    return out;
}

void UpgradableBuilding::InitList() {
    // The flag guards the clearing below: a second run would wipe the model of a variant already
    // restored.
    if (m_inited) return;
    m_inited = true;
    m_list.clear();
    for (IVoxObject* variant : ChildVariants())
        if (variant) m_list.emplace_back(variant);
    // Every variant starts from nothing; the restore shows the one whose stored count is complete.
    for (const auto& child : Object().Children())
        if (auto* loader = child->GetComponent<VoxLoader>()) loader->Clear();
    m_defaultVox = m_list.empty() ? nullptr : m_list.front().get();
}

IVoxObject* UpgradableBuilding::First() {
    InitList();
    return std::as_const(*this).First();
}

IVoxObject* UpgradableBuilding::First() const {
    IVoxObject* first = m_defaultVox.get();
    // Before InitList has run, the cached default is unset, so const callers search the children
    // for the same variant InitList would choose.
    if (!m_inited)
        for (IVoxObject* v : ChildVariants())
            if (v) {
                first = v;
                break;
            }
    if (!first)
        LogError("voxel", "{}: an upgradable building without variants has no building to act on",
                 Object().Path());
    return first;
}

bool UpgradableBuilding::IsCompleted() const {
    // Asked of every building twice a second by the city meter: no list of the variants is made.
    for (const auto& child : Object().Children())
        if (const IVoxObject* v = child->GetComponent<IVoxObject>(); v && v->IsCompleted()) return true;
    return false;
}

bool UpgradableBuilding::BuildingInProcess() const {
    const IVoxObject* first = First();
    return first && first->BuildingInProcess();
}

void UpgradableBuilding::StartBuild() {
    if (IVoxObject* first = First()) first->StartBuild();
}

int UpgradableBuilding::AddBrick(int count) {
    IVoxObject* first = First();
    return first ? first->AddBrick(count) : 0;
}

void UpgradableBuilding::OnSaveBrick() {
    if (IVoxObject* first = First()) first->OnSaveBrick();
}

bool UpgradableBuilding::Load() {
    InitList();
    const auto variants = ChildVariants();
    // Goes from the last variant back, so the most advanced complete one wins. With three variants
    // and only the second complete, the third returns false, the second true, and the first is not
    // asked.
    for (auto it = variants.rbegin(); it != variants.rend(); ++it)
        if (*it && (*it)->Load()) return true;
    return false;
}

Vec3 UpgradableBuilding::GetPointOutsideCollider(const Vec3& truckPos) {
    IVoxObject* first = First();
    return first ? first->GetPointOutsideCollider(truckPos) : kVec3Zero;
}

Vec3 UpgradableBuilding::GetRandomPos() {
    IVoxObject* first = First();
    return first ? first->GetRandomPos() : kVec3Zero;
}

Bounds UpgradableBuilding::GetFootprint() {
    IVoxObject* first = First();
    return first ? first->GetFootprint() : Bounds{};
}

SceneObject* UpgradableBuilding::GetSpawnPoint() const {
    const IVoxObject* first = First();
    return first ? first->GetSpawnPoint() : nullptr;
}

int UpgradableBuilding::GetTotalVoxels() const {
    const IVoxObject* first = First();
    return first ? first->GetTotalVoxels() : 0;
}

int UpgradableBuilding::GetVoxels() const {
    const IVoxObject* first = First();
    return first ? first->GetVoxels() : 0;
}

bool UpgradableBuilding::LoadCache(std::function<void()> loadCompl) {
    IVoxObject* first = First();
    return first && first->LoadCache(std::move(loadCompl));
}

void UpgradableBuilding::Command(const std::string& cmd) {
    InitList();
    for (const auto& variant : m_list)
        if (IVoxObject* v = variant.get()) v->Command(cmd);
}

// With `next` set, the result is the child right after the first complete one. It is null when
// nothing is complete, when the complete variant is last, or when the following child is no
// building.
IVoxObject* UpgradableBuilding::GetBuildinigCompleted(bool next) const {
    const auto variants = ChildVariants();
    for (size_t p = 0; p < variants.size(); ++p) {
        if (!variants[p] || !variants[p]->IsCompleted()) continue;
        if (!next) return variants[p];
        return p + 1 < variants.size() ? variants[p + 1] : nullptr;
    }
    return nullptr;
}

// Counts only real variants: for children A, a plain object and a complete B, the answer is 1.
// Zero means either that the first variant is complete or that none is.
int UpgradableBuilding::GetBuildinigIndex() const {
    int before = 0;
    for (IVoxObject* v : ChildVariants()) {
        if (!v) continue;
        if (v->IsCompleted()) return before;
        ++before;
    }
    return 0;
}

bool UpgradableBuilding::UpgradeObject(int coinsToBank, SceneObject* /*target*/) {
    InitList();
    IVoxObject* next = GetBuildinigCompleted(true);
    if (!next) return false;
    // Cannot be null here, since a next variant is found only behind a complete one. Both lookups
    // must precede the store writes, which change what counts as complete.
    IVoxObject* old = GetBuildinigCompleted(false);
    PrefStore& store = PrefStore::Instance();

    if (auto* loader = old->Object().GetComponent<VoxLoader>()) loader->Clear();
    RunReactions(old->Object(), ReactionCall::Disable);
    // Both variants in one save: a kill in between would otherwise leave neither standing.
    store.SetInt(old->GetObjGUID(), 0);
    // Stored as complete, the next variant's restore shows its finished form and runs its reactions.
    store.SetInt(next->GetObjGUID(), next->GetTotalVoxels());
    store.Save();
    // Must follow the writes above, as the restore goes by the stored count. The old variant's
    // reactions were switched off earlier, so the new one's take effect last.
    next->Load();

    // Only the first child with a coin spawner pays out, so one upgrade gives one shower of coins.
    for (const auto& child : Object().Children())
        if (auto* coins = child->GetComponent<IUpgradeCoinSpawner>()) {
            coins->Spawn(kUpgradeCoins, coinsToBank, Currency::coins);
            break;
        }
    return true;
}

}  // namespace vb
