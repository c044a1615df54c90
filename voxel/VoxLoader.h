#pragma once
// The brick source of a building: fills the building's brick grid from its voxel cache (at once, or a
// little per frame in the background) or, without a cache, from its .vox model; hands the bricks out
// bottom layer first, row by row (x), along each row (z); and shows the finished form once the building
// is complete.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "math/Math.h"
#include "render/Material.h"
#include "scene/Component.h"
#include "scene/Ref.h"
#include "scenefile/Fields.h"
#include "voxel/BrickGrid.h"
#include "voxel/VoxCache.h"
#include "voxel/VoxUnit.h"

namespace vb {

class SceneObject;
struct VoxGrid;
class VoxCacheDecoder;

class VoxLoader : public Component {
public:
    static constexpr const char* kTypeName = "VoxLoader";
    // Bricks (plus one per run) read per frame by a background cache load while nobody waits for them...
    static constexpr int kIdleLoadBudget = 25;
    // ...and once the crew asks for bricks: about five times faster.
    static constexpr int kWantedLoadBudget = 120;

    // The building's stored description (authored, or written by the bake tool).
    AssetPath m_materialSolid;  // material of the finished form and of the brick meshes
    float m_voxSize = 0.5f;     // scene units per voxel
    std::string m_fileName;     // the model's asset path; cache and baked-mesh names derive from it
    Ref<SceneObject> m_voxSolid;
    Ref<SceneObject> m_coreObj;
    Vec3Int m_cacheMapSize{0};    // occupied box: max corner - min corner, in cells
    Vec3Int m_cacheMapOffset{0};  // occupied box: min corner, in model cells
    int m_totalVoxels = 0;

    // Derived and running state.
    Vec3 m_posCore{0};   // added to every brick as it is handed out
    int LoadVoxels = 0;  // bricks read so far by a background cache load
    int m_asyncVoxLoad = kIdleLoadBudget;

    int TotalVoxels() const { return m_totalVoxels; }
    float VoxSize() const { return m_voxSize; }

    // Fills the grid: from the cache when there is one (as a background load when `threadLoad`), else at
    // once from the model. `loadCompl` is called when a background load ends (also when it had to fall
    // back to the model, a frame later).
    void LoadVox(bool threadLoad, std::function<void()> loadCompl);
    // Loads another model: m_fileName = CutPath(path), Clear, load at once, the finished form if asked.
    void LoadVox(const std::string& path, bool loadSolid);
    void Reload();
    // The next brick in brick order, or nothing (all handed out, the next layer not loaded yet, no grid).
    std::optional<VoxUnit> AddBrick();
    // Shows the finished form at m_posCore - (s/2, s/2, s/2).
    void LoadSolid();
    SceneObject* LoadSolid(const std::string& path);
    // Drops the grid and the finished form (and stops a background load, which then counts as ended).
    void Clear();
    static std::string CutPath(std::string_view path);

    // Cache loading. False when there is no cache (or, at once, when it is broken).
    bool LoadCache(bool threadLoad, std::function<void()> loadCompl);
    bool LoadCacheInline(VoxCache::ReadAsset& reader);
    Task LoadCacheCoroutine(VoxCache::ReadAsset reader, std::function<void()> loadCompl);
    // The finished form's mesh: the baked one under a child "Mesh" (always made); false without one.
    bool LoadMesh(const std::string& name, SceneObject& solid);
    void SaveMesh(const std::string& name, SceneObject& solid);

    // Fills the grid from a flattened model and recomputes the box and the brick count.
    void Build(const VoxGrid& model);
    // The model's grid as this building's cache (authoring).
    bool SaveCache() const;
    // m_posCore from the stored box.
    void UpdatePosCore();

    bool HasGrid() const { return m_unitsMap.has_value(); }
    const BrickGrid* Grid() const { return m_unitsMap ? &*m_unitsMap : nullptr; }
    const Vec3Int& CurrPoint() const { return m_currPoint; }
    const Vec3Int& LoadPoint() const { return m_loadPoint; }
    bool IsLoading() const { return m_pending != nullptr; }
    // The brick of a grid cell as created (model cell x s, before the hand-out offset), or nothing.
    std::optional<VoxUnit> UnitAt(const Vec3Int& cell) const;
    // The named material, or one made from the model's own palette when none is named.
    std::shared_ptr<Material> SolidMaterial() const;

    VoxLoader();
    ~VoxLoader() override;
    void OnCreated() override;
    void OnDisabled() override;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_materialSolid", m_materialSolid);
        v.Field("m_voxSize", m_voxSize);
        v.Field("m_fileName", m_fileName);
        v.Field("m_voxSolid", m_voxSolid);
        v.Field("m_coreObj", m_coreObj);
        v.Field("m_cacheMapSize", m_cacheMapSize);
        v.Field("m_cacheMapOffset", m_cacheMapOffset);
        v.Field("m_totalVoxels", m_totalVoxels);
    }

    mutable std::shared_ptr<Material> m_paletteMaterial;  // made once when no material is named
private:
    struct PendingLoad;

    // The grid of the stored box, cursor at the start; false (logged) for a box no grid can hold.
    bool BeginGrid(const std::string& what);
    bool LoadModel();
    bool CheckCacheLoad(const VoxCacheDecoder& decoder, const std::string& name);
    // Ends a background load: the grid complete, the console told, the callback called.
    void FinishLoad(bool failed);
    void Complete(std::function<void()> done, bool later);
    void StopLoad();

    std::optional<BrickGrid> m_unitsMap;
    Vec3Int m_currPoint{0};
    Vec3Int m_loadPoint{0};
    std::unique_ptr<PendingLoad> m_pending;
    uint64_t m_loadGeneration = 0;
};

}  // namespace vb
