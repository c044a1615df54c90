// Every building loader against what ships: the model it names, the box and brick count stored with it,
// its voxel cache (decoded with the stored box, cell by cell against the model), its baked mesh (against
// the mesh the model makes) and its material.
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "ValidateContext.h"
#include "app/tools/bake/Bake.h"
#include "assets/AssetStore.h"
#include "scene/SceneObject.h"
#include "voxel/MeshHandler.h"
#include "voxel/VoxCache.h"
#include "voxel/VoxCacheCodec.h"
#include "voxel/VoxLoader.h"

namespace vb::validate {
namespace {

std::string Cells(const Vec3Int& v) {
    return fmt::format("({}, {}, {})", v.x, v.y, v.z);
}

// What a model file yields, read once however many loaders use it.
struct ModelFacts {
    // While this is false, model is left empty and only error may be used.
    bool ok = false;
    std::string error;
    bake::LoadedModel model;
};

// Checks loaders one at a time and remembers what it has seen: models by file name, caches and
// meshes by asset name. Loaders sharing a model are still compared with it one by one for box,
// count and material, while the shared cache and mesh are examined once.
class ModelCheck {
public:
    explicit ModelCheck(Context& cx) : m_cx(cx) {}

    void Check(const VoxLoader& l, const std::string& where) {
        const AssetStore& assets = m_cx.world.Service<AssetStore>();
        if (l.m_fileName.empty()) {
            m_cx.Problem(where, "VoxLoader.m_fileName", "no model named: the building has no bricks");
            return;
        }
        // Written as a negated comparison so that NaN is reported along with zero and negative
        // sizes.
        if (!(l.m_voxSize > 0.0f))
            m_cx.Problem(where, "VoxLoader.m_voxSize", fmt::format("{} is not a size", l.m_voxSize));
        const ModelFacts& facts = Facts(l.m_fileName);
        if (!facts.ok) {
            m_cx.Problem(where, "VoxLoader.m_fileName", fmt::format("'{}': {}", l.m_fileName, facts.error));
            return;
        }
        // The difference between the corner cells, one less than the cells along each axis:
        // corners at 0 and 9 give 9 for ten cells. CheckCache adds the one back when it sizes its
        // grid.
        const Vec3Int size = facts.model.max - facts.model.min;
        bool boxOk = true;
        if (l.m_cacheMapSize != size) {
            m_cx.Problem(
                where, "VoxLoader.m_cacheMapSize",
                fmt::format("{} stored, the model's box is {}", Cells(l.m_cacheMapSize), Cells(size)));
            boxOk = false;
        }
        if (l.m_cacheMapOffset != facts.model.min) {
            m_cx.Problem(where, "VoxLoader.m_cacheMapOffset",
                         fmt::format("{} stored, the model's box starts at {}", Cells(l.m_cacheMapOffset),
                                     Cells(facts.model.min)));
            boxOk = false;
        }
        if (l.m_totalVoxels != facts.model.bricks)
            m_cx.Problem(
                where, "VoxLoader.m_totalVoxels",
                fmt::format("{} stored, the model has {} bricks", l.m_totalVoxels, facts.model.bricks));
        if (facts.model.min.y != 0)
            m_cx.Problem(where, "VoxLoader.m_fileName",
                         fmt::format("'{}' starts at layer {}: the building would float above its lot",
                                     l.m_fileName, facts.model.min.y));
        // The cache is decoded with the stored box, so the comparison means something only when
        // that box is the model's. A loader with a wrong box also leaves the cache unmarked, and a
        // later loader with the right box can still check it. The mesh below is compared with the
        // model itself and needs no such condition.
        if (boxOk) CheckCache(l, where, facts);
        // One report per mesh, not per building using it.
        if (m_meshesSeen.insert(MeshHandler::MeshAssetName(l.m_fileName)).second)
            CheckBakedMesh(m_cx, l, where, facts.model);
        if (!l.m_materialSolid.empty() && !assets.Exists(l.m_materialSolid.path))
            m_cx.Problem(where, "VoxLoader.m_materialSolid",
                         fmt::format("no material '{}'", l.m_materialSolid.path));
    }

private:
    // Failures are kept as well, so a missing or unreadable model is tried once and each loader
    // naming it gets the same error text. The returned reference stays valid while further models
    // are added, because std::map does not move its elements.
    const ModelFacts& Facts(const std::string& fileName) {
        auto it = m_models.find(fileName);
        if (it != m_models.end()) return it->second;
        ModelFacts f;
        const AssetStore& assets = m_cx.world.Service<AssetStore>();
        if (!assets.Exists(fileName)) {
            f.error = "no such model";
        } else {
            auto model = bake::LoadModel(assets.Read(fileName), &f.error);
            if (model) f.model = std::move(*model), f.ok = true;
        }
        return m_models.emplace(fileName, std::move(f)).first->second;
    }

    void CheckCache(const VoxLoader& l, const std::string& where, const ModelFacts& facts) {
        const std::string asset = VoxCache::AssetName(l.m_fileName);
        if (!m_cachesSeen.insert(asset).second) return;  // one report per cache, not per building using it
        const AssetStore& assets = m_cx.world.Service<AssetStore>();
        if (!assets.Exists(asset)) {
            m_cx.Problem(where, "VoxLoader.m_fileName",
                         fmt::format("no voxel cache '{}' (run voxburg-bake)", asset));
            return;
        }
        const std::vector<uint8_t> bytes = assets.Read(asset);
        BrickGrid grid;
        // One cell more than the stored size on each axis, as both corners belong to the box: a
        // stored (9, 4, 9) needs a grid of 10 by 5 by 10.
        if (!grid.Reset(l.m_cacheMapSize + Vec3Int(1))) {
            m_cx.Problem(where, "VoxLoader.m_cacheMapSize", "a box no grid can hold");
            return;
        }
        VoxCacheDecoder decoder(bytes, grid, l.m_cacheMapSize);
        CacheRun run;
        VoxCacheDecoder::Step step = VoxCacheDecoder::Step::Run;
        // The body is empty because the decoder fills the grid itself; run is only scratch space.
        // The loop ends on Done or Failed.
        while ((step = decoder.Next(run)) == VoxCacheDecoder::Step::Run) {
        }
        // Reaching the end of the runs is not yet success: Finish has the last word and may still
        // turn Done into Failed, which the next test reports.
        if (step == VoxCacheDecoder::Step::Done) step = decoder.Finish();
        if (step == VoxCacheDecoder::Step::Failed) {
            m_cx.Problem(where, "VoxLoader.m_fileName",
                         fmt::format("the cache '{}' is broken: {}", asset, decoder.Error()));
            return;
        }
        // The count goes first because it gives the more telling message. A wrong stored count can
        // therefore appear twice: with 118 stored and 120 bricks in both model and cache, Check
        // reports it against the model and this line against the cache.
        if (decoder.Bricks() != l.m_totalVoxels)
            m_cx.Problem(where, "VoxLoader.m_totalVoxels",
                         fmt::format("the cache '{}' holds {} bricks, {} stored", asset, decoder.Bricks(),
                                     l.m_totalVoxels));
        else if (!std::equal(grid.Cells().begin(), grid.Cells().end(), facts.model.grid.Cells().begin(),
                             facts.model.grid.Cells().end()))
            m_cx.Problem(
                where, "VoxLoader.m_fileName",
                fmt::format("the cache '{}' does not hold the model's bricks (stale: run voxburg-bake)",
                            asset));
    }

    Context& m_cx;
    std::map<std::string, ModelFacts> m_models;
    std::set<std::string> m_cachesSeen;
    std::set<std::string> m_meshesSeen;
};

}  // namespace

// The memory of models, caches and meshes lasts for one call, so a second call reads and reports
// shared assets afresh. The list must hold no null entries.
void CheckLoaders(Context& cx, const std::vector<VoxLoader*>& loaders, const std::string& prefix) {
    ModelCheck check(cx);
    for (const VoxLoader* l : loaders) check.Check(*l, prefix + l->Object().Path());
}

void CheckModels(Context& cx) {
    CheckLoaders(cx, cx.world.FindObjectsOfType<VoxLoader>(true), "");
}

}  // namespace vb::validate
