#pragma once
// Merges the settled static meshes that share a batch root, a material and a cell of the ground into one
// buffer: the pieces of the streets, the trees and lamps, the ground tiles, the finished buildings and
// the brick parts of the one under construction. The batch root is the member's top-level object (the
// child of the scene root: "streets", "buildings", "ground"); vertices are kept in its space, so moving
// the root moves its batches without a rebuild. Cells split a root's members by where their parents
// stand, so a change rebuilds one cell's worth of vertices.
//
// A renderer joins once its pose relative to its root, its mesh and its materials have stayed the same
// for kSettleFrames (so a part that drops into place joins after its drop; a parent between it and the
// root that moves unsettles it too); one that changes after joining is drawn on its own from then on (a
// parked car that drives away), so moving things never make a batch rebuild every frame. New members
// have their vertices appended (only the index lists are laid out again); any other change rebuilds
// that batch only.
//
// A batch's triangles are kept in lists by the axis their face looks along (voxel faces all do), so the
// lists that look away from the eye, about half of a city seen from above, never reach the GPU's vertex
// stage: on a software renderer that stage is most of a frame. For that a large mesh is batched even
// alone in its cell. Members out of view, or hidden under the plain ground, are left out too.
//
// Two solids side by side (neighbouring brick runs, road pieces end to end) each have faces on the plane
// between them. A face that lies within a face of the opposite facing on that plane is inside the other
// solid and can never be seen, yet the software renderer would set it up: it is left out (as triangles of
// no area, so that no other member's lists move).
#include <array>
#include <compare>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "gfx/MeshCache.h"
#include "math/Math.h"
#include "render/Material.h"
#include "render/Mesh.h"

namespace vb {

class Frustum;
class MeshFilter;
class MeshRenderer;
class SceneObject;

// Where a triangle looks: along one of the six axis directions, or elsewhere (never left out).
enum class Facing : uint8_t { PosX, NegX, PosY, NegY, PosZ, NegZ, Other };
inline constexpr size_t kFacings = 7;

struct StaticBatch {
    // Indices between two ranges up to which they are drawn as one: a draw call costs more than the
    // vertex stage spends on that many faces turned away or out of view (which the GPU then drops).
    static constexpr size_t kJoinGapIndices = 384;

    struct Member {
        MeshRenderer* renderer = nullptr;
        std::shared_ptr<Mesh> mesh;  // held, so its address cannot be reused while it is merged
        uint64_t meshVersion = 0;
        Mat4 toRoot{1.0f};  // the member's transform in the root's space
        Bounds bounds;      // in the root's space
        // Its triangles in each facing's list: where they start in the list and how many indices.
        std::array<size_t, kFacings> first{};
        std::array<size_t, kFacings> count{};
        // Per axis facing, the lowest of its vertices' coordinates along the facing's direction: an eye
        // below that sees only their backs.
        std::array<float, kFacings - 1> lowest{};
    };
    // Indices next to each other in the buffer, drawn with one call.
    struct Range {
        size_t firstIndex = 0;
        size_t indexCount = 0;
        Bounds worldBounds;
    };

    SceneObject* root = nullptr;
    std::shared_ptr<Material> material;
    bool background = false;  // ground pieces: drawn after what stands on them
    std::vector<Member> members;
    std::vector<GpuVertex> vertices;  // in the root's space
    // One list per facing, each in member order, one after another.
    std::vector<uint32_t> indices;
    std::array<size_t, kFacings> facingStart{};  // where each facing's list starts in `indices`
    std::array<size_t, kFacings> facingCount{};
    Bounds localBounds;
    GpuGeometry geometry;
    size_t uploadedVertices = 0;  // how much of the arrays the GPU has (0 after a lost context)
    size_t uploadedIndices = 0;
    uint64_t rebuilds = 0;  // full rebuilds, for tests and statistics
    uint64_t appends = 0;
    bool hidesTouchingFaces = false;  // not for a material drawn from both sides
    // Rectangles left out since the last rebuild as lying within a neighbour's.
    uint64_t hiddenFaces = 0;

    // A rectangle of the members' faces on its plane: its extent along the plane's other two axes (the
    // axis after the plane's, then the one after that) and where its facing's list holds it.
    struct PlacedFace {
        std::array<float, 2> lo{}, hi{};
        Facing facing = Facing::Other;
        size_t offset = 0;  // from the start of the facing's list; kLeftOut once it is not drawn
    };
    static constexpr size_t kLeftOut = std::numeric_limits<size_t>::max();
    struct Plane {
        int axis = 0;
        float at = 0;  // coordinate along the axis
        bool operator==(const Plane&) const = default;
    };
    struct PlaneHash {
        size_t operator()(const Plane& plane) const;
    };
    // Per plane, its faces by the way they look along its axis (positive first): a new face meets only
    // those that look the other way.
    std::unordered_map<Plane, std::array<std::vector<PlacedFace>, 2>, PlaneHash> planes;

    // Where a batch is seen from.
    struct View {
        const Frustum* frustum = nullptr;
        Vec3 eye{0};  // world space
        // An opaque floor that hides what lies wholly under it from this eye (the plain ground seen from
        // above): its height, minus infinity when there is none, and how far it reaches from the eye on
        // x and z.
        float floorY = -std::numeric_limits<float>::infinity();
        float floorReach = 0;

        // Whether a box in world space can be seen: in the frustum and not wholly under the floor.
        bool Sees(const Bounds& world) const;
    };

    // Brings the GPU copy up to date.
    void Upload();
    // The index ranges to draw from `view`, the root's world matrix being `model`: members out of view
    // or under the floor are left out, and with `cullBackFaces` also the facings that look away from the
    // eye. Adjacent ranges are joined. Returns how many members were left out.
    size_t VisibleRanges(const View& view, const Mat4& model, bool cullBackFaces,
                         std::vector<Range>& out) const;

private:
    // The members' world boxes, whether each is in view and how far behind its faces the eye must be to
    // leave them out, as of the last VisibleRanges: kept so that drawing a batch allocates nothing.
    mutable std::vector<Bounds> m_worldBounds;
    mutable std::vector<char> m_inView;
    mutable std::vector<float> m_backMargin;
};

class StaticBatcher {
public:
    static constexpr int kSettleFrames = 20;  // about a third of a second at 60 frames per second
    // A mesh alone in its cell is drawn as it is, unless it is this large: then leaving out the faces it
    // turns away from the eye pays for the copy (a ground tile, a big building).
    static constexpr size_t kMinLoneVertices = 4096;
    // A finished building is merged too: it costs one copy of its vertices and then never changes until
    // an upgrade. Past this size a mesh is drawn on its own, so that a neighbour's change does not
    // re-copy it.
    static constexpr size_t kMaxMemberVertices = 65536;
    // Scene units on x and z: a few blocks of the city. Smaller cells rebuild less on a change; larger
    // ones take fewer draw calls.
    static constexpr float kCellSize = 96.0f;

    // Sorts this frame's renderers: those merged into batches, and the rest, returned in `singles`.
    void Update(const std::vector<MeshRenderer*>& renderers, std::vector<MeshRenderer*>& singles);
    const std::vector<StaticBatch*>& Batches() const { return m_list; }
    size_t MergedRenderers() const { return m_merged; }
    void Clear();
    void Abandon();

private:
    struct Pose {
        const SceneObject* root = nullptr;
        const Mesh* mesh = nullptr;
        uint64_t meshVersion = 0;
        const Material* material = nullptr;
        size_t materialCount = 0;
        Mat4 toRoot{1.0f};
        bool operator==(const Pose&) const = default;
    };
    // How a renderer has stood over the frames its mesh had triangles.
    struct Settling {
        Pose pose;
        bool known = false;  // whether `pose` holds one yet
        int stableFrames = 0;
        bool dynamic = false;
        bool batched = false;
    };
    struct Track {
        // The object's mesh filter as of its tree stamp, which rises when a component comes or goes.
        bool filterKnown = false;
        MeshFilter* filter = nullptr;
        uint64_t treeStamp = 0;
        // The object's pose stamp when the pose's root and toRoot were worked out, and where its parent
        // then stood in the root's space: while the stamp stays, neither can have changed (most renderers
        // stand still, and walking their parents every frame would cost more than the rest of the sort).
        uint64_t poseStamp = 0;
        Vec3 parentSpot{0};
        Settling settling;
    };
    struct Key {
        const SceneObject* root = nullptr;
        const Material* material = nullptr;
        bool background = false;
        int cellX = 0;
        int cellZ = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Candidate {
        MeshRenderer* renderer = nullptr;
        Track* track = nullptr;
        const Mesh* mesh = nullptr;
        uint64_t meshVersion = 0;
        Mat4 toRoot{1.0f};
    };

    static bool WorthABatch(const std::vector<Candidate>& members);
    // Lines the tracks up with this frame's list of renderers, dropping those no longer in it.
    void Reorder(const std::vector<MeshRenderer*>& renderers);
    void Refresh(StaticBatch& batch, const std::vector<Candidate>& members);

    // The renderers as last listed and their tracks, in that order: the list seldom changes, so a frame
    // finds each renderer's track at its own place in it.
    std::vector<const MeshRenderer*> m_order;
    std::vector<Track> m_tracks;
    // This frame's candidates per batch key; kept from frame to frame (emptied, not dropped) so that a
    // city standing still sorts its renderers without allocating.
    std::map<Key, std::vector<Candidate>> m_candidates;
    std::map<Key, std::unique_ptr<StaticBatch>> m_batches;
    std::vector<StaticBatch*> m_list;
    size_t m_merged = 0;
};

}  // namespace vb
