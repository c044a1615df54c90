#pragma once
// Merges the small static meshes that share a parent and a material into one buffer drawn with one call:
// the brick parts of a building under construction, the pieces of a street. A renderer joins its
// parent's batch once its pose, mesh and materials have stayed the same for kSettleFrames (so a part
// that drops into place joins after its drop); one that changes after joining is drawn on its own from
// then on (a parked car that drives away), so moving things never make a batch rebuild every frame.
// New parts are appended to the batch's buffers; any other change rebuilds that batch only.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gfx/MeshCache.h"
#include "math/Math.h"
#include "render/Material.h"
#include "render/Mesh.h"

namespace vb {

class MeshRenderer;
class SceneObject;

struct StaticBatch {
    struct Member {
        MeshRenderer* renderer = nullptr;
        std::shared_ptr<Mesh> mesh;  // held, so its address cannot be reused while it is merged
        uint64_t meshVersion = 0;
        Vec3 position{0};
        Quat rotation = kQuatIdentity;
        Vec3 scale{1};
    };

    SceneObject* parent = nullptr;
    std::shared_ptr<Material> material;
    std::vector<Member> members;
    std::vector<GpuVertex> vertices;  // in the parent's space
    std::vector<uint32_t> indices;
    Bounds localBounds;
    GpuGeometry geometry;
    size_t uploadedVertices = 0;  // how much of the arrays the GPU has (0 after a lost context)
    size_t uploadedIndices = 0;
    uint64_t rebuilds = 0;  // full rebuilds, for tests and statistics
    uint64_t appends = 0;

    // Brings the GPU copy up to date.
    void Upload();
};

class StaticBatcher {
public:
    static constexpr int kSettleFrames = 20;  // about a third of a second at 60 frames per second
    static constexpr size_t kMinMembers = 2;  // one mesh alone is drawn as it is
    // Larger meshes (a finished building) are one draw call already; merging them would only cost copies.
    static constexpr size_t kMaxMemberVertices = 16384;

    // Sorts this frame's renderers: those merged into batches, and the rest, returned in `singles`.
    void Update(const std::vector<MeshRenderer*>& renderers, std::vector<MeshRenderer*>& singles);
    const std::vector<StaticBatch*>& Batches() const { return m_list; }
    size_t MergedRenderers() const { return m_merged; }
    void Clear();
    void Abandon();

private:
    struct Pose {
        SceneObject* parent = nullptr;
        const Mesh* mesh = nullptr;
        uint64_t meshVersion = 0;
        const Material* material = nullptr;
        size_t materialCount = 0;
        Vec3 position{0};
        Quat rotation = kQuatIdentity;
        Vec3 scale{1};
        bool operator==(const Pose&) const = default;
    };
    struct Track {
        Pose pose;
        int stableFrames = 0;
        bool dynamic = false;
        bool batched = false;
        uint64_t seenFrame = 0;
    };
    using Key = std::pair<const SceneObject*, const Material*>;

    void Refresh(StaticBatch& batch, const std::vector<MeshRenderer*>& members);

    uint64_t m_frame = 0;
    std::unordered_map<const MeshRenderer*, Track> m_tracks;
    std::map<Key, std::unique_ptr<StaticBatch>> m_batches;
    std::vector<StaticBatch*> m_list;
    size_t m_merged = 0;
};

}  // namespace vb
