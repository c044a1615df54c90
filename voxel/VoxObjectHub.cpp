#include "voxel/VoxObjectHub.h"

#include <algorithm>

#include "physics/BoxCollider.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "services/OutTo.h"
#include "voxel/VoxLoader.h"
#include "voxel/VoxObjectSupport.h"

namespace vb {

void VoxObjectHub::OnCreated() {
    Collider();
}

BoxCollider* VoxObjectHub::Collider() {
    if (!m_collider) m_collider = Object().GetComponent<BoxCollider>();
    return m_collider.get();
}

void VoxObjectHub::Init() {
    if (m_inited) return;
    m_list.clear();
    for (const auto& child : Object().Children())
        if (auto* member = child->GetComponent<IVoxObject>()) m_list.emplace_back(member);
    m_inited = true;
}

void VoxObjectHub::Prepare() {
    if (m_prepared) return;
    m_prepared = true;
    Init();
    // A member not finished yet starts from nothing: whatever its loader holds is dropped before the
    // restore lays its saved bricks again.
    for (IVoxObject* member : Remaining())
        if (!member->IsCompleted())
            if (auto* loader = member->Object().GetComponent<VoxLoader>()) loader->Clear();
}

std::vector<IVoxObject*> VoxObjectHub::Remaining() const {
    std::vector<IVoxObject*> out;
    out.reserve(m_list.size());
    for (const auto& member : m_list)
        if (IVoxObject* m = member.get()) out.push_back(m);
    return out;
}

bool VoxObjectHub::BuildingInProcess() const {
    const auto members = Remaining();
    return std::any_of(members.begin(), members.end(), [](IVoxObject* m) { return m->BuildingInProcess(); });
}

void VoxObjectHub::StartBuild() {
    Prepare();
    for (IVoxObject* member : Remaining()) member->StartBuild();
}

int VoxObjectHub::AddBrick(int count) {
    Prepare();
    std::erase_if(m_list, [](const Ref<IVoxObject>& m) { return !m; });
    // The bricks go to a random member; what a member that finishes cannot take goes on to the next one,
    // until the hub is done (an offline grant can be larger than one member).
    int laid = 0;
    while (count > 0 && !m_list.empty()) {
        const int pick = GetWorld().Rand().Range(0, static_cast<int>(m_list.size()));
        IVoxObject* member = m_list[static_cast<size_t>(pick)].get();
        const int n = member->AddBrick(count);
        laid += n;
        if (!member->IsCompleted()) break;
        m_list.erase(m_list.begin() + pick);
        count -= n;
        // The last member done: the hub's own reactions (its dealer's showroom, its camera zoom...).
        if (m_list.empty()) RunOwnReactions(Object(), ReactionCall::Execute);
    }
    return laid;
}

void VoxObjectHub::OnSaveBrick() {
    for (IVoxObject* member : Remaining()) member->OnSaveBrick();
}

bool VoxObjectHub::Load() {
    Prepare();
    const bool wasEmpty = m_list.empty();
    std::erase_if(m_list, [](const Ref<IVoxObject>& m) { return !m || m->Load(); });
    if (m_list.empty() && !wasEmpty) RunOwnReactions(Object(), ReactionCall::ExecuteComplited);
    return m_list.empty();
}

Vec3 VoxObjectHub::GetPointOutsideCollider(const Vec3& truckPos) {
    return PointOutsideCollider(Object(), Collider(), truckPos);
}

Vec3 VoxObjectHub::GetRandomPos() {
    return RandomPosInCollider(GetWorld(), Collider());
}

Bounds VoxObjectHub::GetFootprint() {
    return FootprintOf(Object(), Collider());
}

SceneObject* VoxObjectHub::GetSpawnPoint() const {
    const auto members = Remaining();
    return members.empty() ? nullptr : members.front()->GetSpawnPoint();
}

int VoxObjectHub::GetTotalVoxels() const {
    int sum = 0;
    for (IVoxObject* m : Remaining()) sum += m->GetTotalVoxels();
    return sum;
}

int VoxObjectHub::GetVoxels() const {
    int sum = 0;
    for (IVoxObject* m : Remaining()) sum += m->GetVoxels();
    return sum;
}

void VoxObjectHub::Command(const std::string& cmd) {
    for (IVoxObject* m : Remaining()) m->Command(cmd);
}

bool VoxObjectHub::StartNextMember() {
    Ref<VoxObjectHub> self(this);
    auto done = [self] {
        if (VoxObjectHub* hub = self.get()) hub->onLoadCompl();
    };
    for (IVoxObject* m : Remaining())
        if (m->LoadCache(done)) return true;
    return false;
}

bool VoxObjectHub::LoadCache(std::function<void()> loadCompl) {
    Prepare();
    // Like a plain building, a hub loads once: a second request (the background chain and the "next
    // building" request meet here) starts nothing and is not called back.
    if (m_loadStarted) return false;
    m_loadStarted = true;
    OutTo::Out(kConsoleChannel, "LOAD START -> " + Object().Name());
    m_loadComplAction = std::move(loadCompl);
    if (StartNextMember()) return true;
    // Nothing to load (every member loaded or finished before): no callback will come.
    m_loadComplAction = nullptr;
    return false;
}

void VoxObjectHub::onLoadCompl() {
    if (StartNextMember()) return;
    OutTo::Out(kConsoleChannel, "load compl -----> " + Object().Name());
    // Called once, when the last member has loaded.
    auto done = std::move(m_loadComplAction);
    m_loadComplAction = nullptr;
    if (done) done();
}

}  // namespace vb
