/*
 * Matches a building's upgrade state to its markers and to the window a tap opens. GetUB gathers
 * the upgradable parts afresh on each call, the checks test them against the game level, and
 * UpdateState and ShowWnd branch on the answer: a building with parts is judged by its parts
 * first, one without by the IVoxObject on the same object. Nothing here polls, so after the start
 * the markers change only when UpdateState is called again.
 */
#include "ui/BuildClick.h"

#include <algorithm>

#include "game/Stats.h"
#include "log/Log.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/Window.h"
#include "voxel/IVoxObject.h"
#include "voxel/UpgradableBuilding.h"

namespace vb {
namespace {

// The list holds raw pointers, so it stays valid only because OnCreated adds each object and
// OnDestroyed takes it out again.
struct CreatedBuildClicks : WorldService {
    std::vector<BuildClick*> list;
};

}  // namespace

const std::vector<BuildClick*>& BuildClick::Created() {
    return World::Current().Service<CreatedBuildClicks>().list;
}

void BuildClick::OnCreated() {
    GetWorld().Service<CreatedBuildClicks>().list.push_back(this);
}

void BuildClick::OnDestroyed() {
    std::erase(GetWorld().Service<CreatedBuildClicks>().list, this);
}

void BuildClick::Start() {
    m_voxObject = Object().GetComponent<IVoxObject>();
    UpdateState();
}

IVoxObject* BuildClick::Building() {
    // An empty reference is looked up again on the next call, so asking too early does not fix a
    // null result for good.
    if (!m_voxObject) m_voxObject = Object().GetComponent<IVoxObject>();
    return m_voxObject.get();
}

bool BuildClick::BuildingCompleted() {
    const IVoxObject* vox = Building();
    return vox && vox->IsCompleted();
}

std::vector<UpgradableBuilding*> BuildClick::GetUB() const {
    std::vector<UpgradableBuilding*> out;
    if (auto* own = Object().GetComponent<UpgradableBuilding>()) {
        // A part on the object itself hides any on the children: the list then holds just this
        // one.
        out.push_back(own);
        return out;
    }
    for (const auto& child : Object().Children())
        if (auto* ub = child->GetComponent<UpgradableBuilding>()) out.push_back(ub);
    return out;
}

bool BuildClick::IsLevelEnough(const UpgradableBuilding* ub) const {
    if (!ub) return false;
    const int step = ub->GetBuildinigIndex();
    // Past the table there are no more steps, whatever variants the building still has.
    if (step < 0 || static_cast<size_t>(step) >= m_targetLevel.size()) return false;
    // With levels {2, 5}, a part at step 1 needs level 5, while one at step 2 was already refused
    // above.
    return Stats::Instance().level() >= m_targetLevel[static_cast<size_t>(step)];
}

bool BuildClick::IsCanUBUpgrade(const UpgradableBuilding* ub) const {
    return ub && IsLevelEnough(ub) && ub->HasUpgrades() && ub->IsCompleted();
}

bool BuildClick::IsCanUpgrade() const {
    const auto parts = GetUB();
    return std::any_of(parts.begin(), parts.end(),
                       [this](const UpgradableBuilding* ub) { return IsCanUBUpgrade(ub); });
}

bool BuildClick::IsHasUpgrades() const {
    const auto parts = GetUB();
    return std::any_of(parts.begin(), parts.end(),
                       [](const UpgradableBuilding* ub) { return ub->HasUpgrades(); });
}

bool BuildClick::IsCompleted() const {
    const auto parts = GetUB();
    // Only the last part counts, so an unfinished earlier one does not matter here. The empty
    // check must come first, since back() on an empty vector is undefined.
    return !parts.empty() && parts.back()->IsCompleted();
}

void BuildClick::ShowBtn(bool isShow) {
    if (SceneObject* sign = m_buySign.get()) sign->SetActive(isShow);
}

void BuildClick::ShowCarBuySign(bool isShow) {
    if (SceneObject* sign = m_buyCarSign.get()) sign->SetActive(isShow);
}

void BuildClick::UpdateState() {
    if (!GetUB().empty()) {
        const bool can = IsCanUpgrade();
        ShowBtn(can);
        if (can)
            ShowCarBuySign(false);
        else if (BuildingCompleted())
            ShowCarBuySign(true);
        // Not finished and no upgrade: the offer marker keeps whatever it showed.
        return;
    }
    ShowCarBuySign(BuildingCompleted());
    ShowBtn(false);
}

void BuildClick::ShowWnd() {
    InGameWindow* wnd = nullptr;
    if (!GetUB().empty()) {
        if (IsCanUpgrade()) {
            wnd = m_window.get();
            if (!wnd)
                LogWarning("ui", "{}: an upgrade is possible but no upgrade window is set", Object().Path());
        } else if (IsCompleted()) {
            wnd = m_window2.get();
        }
    } else if (BuildingCompleted()) {
        wnd = m_window2.get();
    }
    if (wnd) wnd->Show(&Object());
}

}  // namespace vb
