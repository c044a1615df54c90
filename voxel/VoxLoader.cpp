#include "voxel/VoxLoader.h"

#include <chrono>

#include "log/Log.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "services/OutTo.h"
#include "vox/VoxScene.h"
#include "voxel/VoxCacheCodec.h"
#include "voxel/VoxImport.h"
#include "voxel/VoxLoaderDetail.h"

namespace vb {

static_assert(kVoxMaxSceneCells <= BrickGrid::kMaxCells, "every scene the reader accepts fits a brick grid");

void VoxLoader::OnCreated() {
    // A building found complete at start-up shows its finished form before any voxel is loaded.
    UpdatePosCore();
}

void VoxLoader::UpdatePosCore() {
    const Vec3 o(m_cacheMapOffset), n(m_cacheMapSize);
    const float s = m_voxSize;
    // Centred on the building horizontally; the lowest layer of the box stands on the building's origin.
    m_posCore = Vec3(-(o.x + n.x / 2) * s + s / 2, o.y * s + s / 2, -(o.z + n.z / 2) * s + s / 2);
}

std::string VoxLoader::CutPath(std::string_view path) {
    const size_t at = path.rfind("/Assets/");
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

void VoxLoader::LoadVox(bool threadLoad, std::function<void()> loadCompl) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!LoadCache(threadLoad, loadCompl)) {
        LoadModel();
        // A background request for a building without a cache still ends, so the background chain goes on.
        if (threadLoad) Complete(std::move(loadCompl), true);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    OutTo::Out("VL= " + std::to_string(seconds) + "   -> " + m_fileName);
    OutTo::Out("");
}

void VoxLoader::LoadVox(const std::string& path, bool loadSolid) {
    m_fileName = CutPath(path);
    Clear();
    LoadVox(false, nullptr);
    if (loadSolid) LoadSolid();
    if (SceneObject* core = m_coreObj.get()) GetWorld().Destroy(core);
    m_coreObj = nullptr;
}

void VoxLoader::Reload() {
    if (!m_fileName.empty()) LoadVox(m_fileName, true);
}

bool VoxLoader::LoadModel() {
    auto model = ImportVox(m_fileName);
    if (!model) return false;
    Build(model->grid);
    return true;
}

void VoxLoader::Build(const VoxGrid& model) {
    voxdetail::ModelBox box;
    BrickGrid grid;
    m_totalVoxels = static_cast<int>(voxdetail::FillGrid(model, grid, box));
    m_cacheMapOffset = box.min;
    m_cacheMapSize = box.max - box.min;
    m_loadPoint = m_cacheMapSize + Vec3Int{1};  // the whole grid is there at once
    UpdatePosCore();
    m_unitsMap = std::move(grid);
    m_currPoint = Vec3Int{0};
}

std::optional<VoxUnit> VoxLoader::AddBrick() {
    m_asyncVoxLoad = kWantedLoadBudget;
    if (!m_unitsMap) return std::nullopt;
    const Vec3Int n = m_cacheMapSize;
    if (m_currPoint.y > n.y || m_currPoint.y >= m_loadPoint.y) return std::nullopt;
    const BrickGrid& grid = *m_unitsMap;
    // The cursor walks the cells in memory order: y, then x, then z. A cursor one past the end of a row
    // (z = n.z + 1) is the same place as the start of the next row.
    const size_t from = grid.Index(m_currPoint.x, m_currPoint.y, m_currPoint.z);
    const int loadedLayers = std::min(m_loadPoint.y, n.y + 1);
    const size_t to = static_cast<size_t>(loadedLayers) * grid.LayerCells();
    const size_t at = from < to ? grid.NextFilled(from, to) : to;
    if (at == to) {
        m_currPoint =
            Vec3Int(0, loadedLayers, 0);  // waits at the first layer not loaded yet, or past the top
        return std::nullopt;
    }
    const Vec3Int cell = grid.CellOf(at);
    m_currPoint = cell + Vec3Int(0, 0, 1);
    VoxUnit unit{grid.Cells()[at], Vec3(m_cacheMapOffset + cell) * m_voxSize};
    unit.Move(m_posCore);
    return unit;
}

std::optional<VoxUnit> VoxLoader::UnitAt(const Vec3Int& cell) const {
    if (!m_unitsMap || !m_unitsMap->Contains(cell.x, cell.y, cell.z)) return std::nullopt;
    const uint8_t c = m_unitsMap->At(cell.x, cell.y, cell.z);
    if (!c) return std::nullopt;
    return VoxUnit{c, Vec3(m_cacheMapOffset + cell) * m_voxSize};
}

void VoxLoader::Clear() {
    StopLoad();
    m_unitsMap.reset();
    World& world = GetWorld();
    if (SceneObject* core = m_coreObj.get()) world.Destroy(core);
    if (SceneObject* solid = m_voxSolid.get()) world.Destroy(solid);
    m_coreObj = nullptr;
    m_voxSolid = nullptr;
    for (const auto& child : Object().Children())
        if (child->Name() == "SOLID" || child->Name() == "VOXs") world.Destroy(child.get());
}

bool VoxLoader::SaveCache() const {
    if (!m_unitsMap) {
        LogError("voxel", "{}: no grid loaded, no cache written", m_fileName);
        return false;
    }
    return VoxCache::WriteCache(m_fileName, *m_unitsMap);
}

}  // namespace vb
