#include "voxel/VoxObject.h"

#include <algorithm>
#include <limits>

#include "fx/EffectProc.h"
#include "fx/FxMove.h"
#include "game/Stats.h"
#include "gltf/GlbMesh.h"
#include "log/Log.h"
#include "navigation/NavMeshObstacle.h"
#include "physics/BoxCollider.h"
#include "prefs/PrefStore.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "voxel/MeshHandler.h"
#include "voxel/VoxLoader.h"
#include "voxel/VoxObjectSupport.h"

namespace vb {

namespace {

constexpr const char* kLog = "voxel";
constexpr const char* kMeshPartsName = "MESH_PARTS";
constexpr const char* kMeshPartName = "mesh_";
constexpr const char* kSpawnPointName = "SpawnPoint";

// The bricks one request asks for: count x factor, towards zero, at least one. Computed in double so that
// a restore of millions of bricks is exact, and clamped so that no factor can overflow.
int BricksAsked(int count, float factor) {
    const double wanted = static_cast<double>(count) * static_cast<double>(factor);
    if (!(wanted >= 2)) return 1;  // also a NaN factor
    if (wanted >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(wanted);
}

}  // namespace

void VoxObject::OnCreated() {
    Loader();
    Collider();
}

VoxLoader* VoxObject::Loader() const {
    // Looked up on use as well: a building on an inactive object (a variant not shown yet) is never created.
    if (!m_voxLoader) m_voxLoader = Object().GetComponent<VoxLoader>();
    return m_voxLoader.get();
}

BoxCollider* VoxObject::Collider() const {
    if (!m_collider) m_collider = Object().GetComponent<BoxCollider>();
    return m_collider.get();
}

int VoxObject::SavedBricks() const {
    WarnWithoutGuid();
    return Stats::Instance().GetParamInt(m_guid, 0);
}

void VoxObject::WarnWithoutGuid() const {
    if (!m_guid.empty() || m_warnedGuid) return;
    m_warnedGuid = true;
    LogWarning(kLog, "{}: the building has no identifier; its progress shares the key \"\"", Object().Path());
}

int VoxObject::GetTotalVoxels() const {
    const VoxLoader* loader = Loader();
    return loader ? loader->m_totalVoxels : 0;
}

bool VoxObject::IsCompleted() const {
    const int total = GetTotalVoxels();
    if (total == 0) {
        LogError(kLog, "No TotalVoxels Data ({})", Object().Path());
        return false;
    }
    // A count past the total (the model lost bricks in an update) is complete too: a content change
    // never un-completes a city.
    return SavedBricks() >= total;
}

void VoxObject::StartBuild() {
    if (!m_loading)
        if (VoxLoader* loader = Loader()) loader->LoadVox(false, nullptr);
    m_loading = true;
    m_buildingInProcess = true;
}

bool VoxObject::LoadCache(std::function<void()> loadCompl) {
    if (m_loading) return false;
    VoxLoader* loader = Loader();
    if (!loader) return false;
    m_loading = true;
    loader->LoadVox(true, std::move(loadCompl));
    return true;
}

void VoxObject::Command(const std::string& cmd) {
    if (cmd != "reload") return;
    if (VoxLoader* loader = Loader()) {
        InstallBakedMeshLoader(GetWorld());
        loader->Reload();
    }
}

int VoxObject::AddBrick(int count) {
    return LayBricks(BricksAsked(count, m_addBrickFactor));
}

int VoxObject::LayBricks(int n) {
    VoxLoader* loader = Loader();
    const int t = GetTotalVoxels();
    if (!loader || t == 0) {
        // Without a brick count the building can never be finished; laying nothing keeps it that way
        // instead of completing an empty building.
        LogError(kLog, "No TotalVoxels Data ({})", Object().Path());
        return 0;
    }
    // A finished building takes no more bricks: completing it again would run its reactions twice.
    if (m_completed) return 0;
    if (!loader->HasGrid() && !loader->IsLoading()) {
        // A model (or cache) that cannot be read gives no bricks. The building keeps the count it has
        // stored, so a good model later goes on from there, and says so once.
        const int stored = SavedBricks();
        m_voxCounter = std::max(m_voxCounter, stored);
        if (!m_warnedNoGrid)
            LogError(kLog, "{}: its model gives no bricks; the building keeps its {} stored bricks",
                     Object().Path(), stored);
        m_warnedNoGrid = true;
        return 0;
    }
    const int before = m_voxCounter;

    for (int i = 0; i < n; ++i) {
        auto unit = loader->AddBrick();
        if (!unit) break;
        units.push_back(*unit);
        ++m_voxCounter;
    }
    const int c = m_voxCounter;
    bool makePart =
        Stats::Instance().level() < kBatchFromLevel || c >= t || units.size() > static_cast<size_t>(n);
    if (m_meshCounter == 0) makePart = true;  // the first part of a building always shows at once
    if (!units.empty() && makePart) {
        ++m_meshCounter;
        if (!m_meshBuilds) {
            SceneObject& parts = GetWorld().CreateObject(kMeshPartsName, &Object());
            parts.SetLocalPosition(kVec3Zero);
            parts.SetLocalRotation(kQuatIdentity);
            m_meshBuilds = &parts;
        }
        SceneObject* part = CreateMeshObj(units);
        part->SetLocalPosition(kVec3Zero);
        part->SetLocalRotation(kQuatIdentity);
        if (GetWorld().Time().realtimeSinceStartup() > kDropInAfter) {
            part->SetLocalPosition(Vec3(0, kDropHeight, 0));
            EffectProc::GetProc(*part).Add<FxMoveTo>(kVec3Zero, true, kDropTime, false);
        }
        units.clear();
    }
    if (c < t) {
        SaveBricks(m_voxCounter, false);
    } else {
        m_voxCounter = t;
        BuildComplete();
    }
    return m_voxCounter - before;
}

void VoxObject::OnSaveBrick() {
    if (m_completed || m_voxCounter <= 0) return;
    WarnWithoutGuid();
    PrefStore::Instance().SetInt(m_guid, m_voxCounter);
    m_lastSave = GetWorld().Time().unscaledTime();
}

void VoxObject::SaveBricks(int vCount, bool force) {
    const float now = GetWorld().Time().unscaledTime();
    if (!force && !(now - m_lastSave > kSaveInterval)) return;
    WarnWithoutGuid();
    Stats::Instance().SetParam(m_guid, vCount);
    m_lastSave = now;
}

void VoxObject::BuildComplete() {
    m_completed = true;
    SaveBricks(m_voxCounter, true);
    m_buildingInProcess = false;
    if (VoxLoader* loader = Loader()) loader->Clear();
    ShowFinishedForm();
    MakeObstacle();
    EnableAdditionalFunc(false);
    if (SceneObject* parts = m_meshBuilds.get()) GetWorld().Destroy(parts);
    m_meshBuilds = nullptr;
}

void VoxObject::ShowFinishedForm() {
    VoxLoader* loader = Loader();
    if (!loader) return;
    InstallBakedMeshLoader(GetWorld());
    // The place of the finished form comes from the stored box; the loader's own creation (which derives
    // it) has not run when the building's object was never active.
    loader->UpdatePosCore();
    loader->LoadSolid();
}

void VoxObject::MakeObstacle() {
    const BoxCollider* collider = Collider();
    if (!collider) {
        LogWarning(kLog, "{}: no box collider, so the finished building blocks no path", Object().Path());
        return;
    }
    NavMeshObstacle* obstacle = Object().GetComponent<NavMeshObstacle>();
    if (!obstacle) obstacle = &Object().AddComponent<NavMeshObstacle>();
    obstacle->m_size = collider->m_size * kObstacleScale;
    // Shrunk around its centre, a tall building's box would float above the ground it stands on and carve
    // nothing; its bottom stays where the collider's is.
    obstacle->m_center = collider->m_center - Vec3(0, (collider->m_size.y - obstacle->m_size.y) * 0.5f, 0);
}

void VoxObject::EnableAdditionalFunc(bool completed) {
    RunReactions(Object(), completed ? ReactionCall::ExecuteComplited : ReactionCall::Execute);
}

bool VoxObject::Load() {
    m_voxCounter = SavedBricks();
    if (IsCompleted()) {
        m_voxCounter = GetTotalVoxels();
        m_completed = true;
        ShowFinishedForm();
        MakeObstacle();
        EnableAdditionalFunc(true);
    } else {
        m_voxCounter = 0;
        const int saved = SavedBricks();
        if (saved > 0) {
            StartBuild();
            // Exactly the saved bricks: the delivery factor applied when they were laid.
            LayBricks(saved);
        }
    }
    return IsCompleted();
}

SceneObject* VoxObject::CreateMeshObj(std::span<const VoxUnit> list) {
    if (list.empty()) return nullptr;
    const VoxLoader* loader = Loader();
    SceneObject& part = GetWorld().CreateObject(kMeshPartName, m_meshBuilds.get());
    auto& renderer = part.AddComponent<MeshRenderer>();
    if (loader)
        if (auto material = loader->SolidMaterial()) renderer.SetSharedMaterial(std::move(material));
    part.AddComponent<MeshFilter>().SetMesh(MeshHandler::CreateMesh(list, loader ? loader->VoxSize() : 0.5f));
    return &part;
}

Vec3 VoxObject::GetPointOutsideCollider(const Vec3& truckPos) {
    return PointOutsideCollider(Object(), Collider(), truckPos);
}

Vec3 VoxObject::GetRandomPos() {
    return RandomPosInCollider(GetWorld(), Collider());
}

Bounds VoxObject::GetFootprint() {
    return FootprintOf(Object(), Collider());
}

SceneObject* VoxObject::GetSpawnPoint() const {
    if (SceneObject* p = m_spawnPoint.get()) return p;
    return Object().FindChild(kSpawnPointName);
}

}  // namespace vb
