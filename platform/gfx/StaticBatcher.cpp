#include "gfx/StaticBatcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

#include "gfx/Frustum.h"
#include "gfx/RendererDetail.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "scene/SceneObject.h"

namespace vb {

namespace {

// Off-axis share of a face's normal up to which it still counts as looking along the axis: a face turned
// by a quaternion is a hair off.
constexpr float kAxisTolerance = 1e-4f;
constexpr float kBehindMargin = 1e-3f;  // scene units: an eye this close to a face's plane keeps the face

// The facings in buffer order. Seen from above, the eye is on one side of a batch along x and one along
// z: in three of those four cases a batch wholly in view is drawn with one call.
constexpr std::array<Facing, kFacings> kBufferOrder{Facing::PosX, Facing::PosZ, Facing::PosY, Facing::Other,
                                                    Facing::NegX, Facing::NegZ, Facing::NegY};

size_t IndexOf(Facing f) {
    return static_cast<size_t>(f);
}
int AxisOf(Facing f) {
    return static_cast<int>(f) / 2;
}
float SignOf(Facing f) {
    return static_cast<int>(f) % 2 ? -1.0f : 1.0f;
}

// The facing of a triangle wound the meshers' way: (b - a) x (c - a) points out of the solid.
Facing FacingOf(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    if (!(length > 0)) return Facing::Other;
    for (int axis = 0; axis < 3; ++axis) {
        const float off = std::max(std::abs(n[(axis + 1) % 3]), std::abs(n[(axis + 2) % 3]));
        if (off <= kAxisTolerance * length) return static_cast<Facing>(axis * 2 + (n[axis] < 0 ? 1 : 0));
    }
    return Facing::Other;
}

Mat4 LocalMatrix(const SceneObject& o) {
    return glm::scale(glm::translate(Mat4(1.0f), o.LocalPosition()) * glm::mat4_cast(o.LocalRotation()),
                      o.LocalScale());
}

// The top-level object above `o` (the child of the scene root), or the scene root for a top-level `o`;
// null for the scene root itself.
SceneObject* BatchRoot(const SceneObject& o) {
    SceneObject* root = o.Parent();
    if (!root) return nullptr;
    while (root->Parent() && root->Parent()->Parent()) root = root->Parent();
    return root;
}

// The product of the local matrices from the parent of `o` up to `root`, the root's own left out: the
// same matrix for as long as nothing between the two moves, whatever the root does.
Mat4 ParentToRoot(const SceneObject& o, const SceneObject* root) {
    Mat4 m(1.0f);
    for (const SceneObject* p = o.Parent(); p && p != root; p = p->Parent()) m = LocalMatrix(*p) * m;
    return m;
}

bool OnGround(const SceneObject& o) {
    return o.CompareTag(kGroundTag) || (o.Parent() && o.Parent()->CompareTag(kGroundTag));
}

// Cells are centred on the origin, where scenes put their middle and a root's children stand.
int CellOf(float coordinate) {
    return static_cast<int>(std::floor(coordinate / StaticBatcher::kCellSize + 0.5f));
}

struct Triangle {
    uint32_t t[3];
    Vec3 p[3];
    Facing facing = Facing::Other;
};

// Whether two triangles are the halves of one axis-aligned rectangle (split along a diagonal), and if so
// its plane and extent.
bool RectangleOf(const Triangle& a, const Triangle& b, StaticBatch::Plane& plane,
                 StaticBatch::PlacedFace& face) {
    if (a.facing == Facing::Other || b.facing != a.facing) return false;
    std::array<Vec3, 4> corners{};
    size_t n = 0, shared = 0;
    for (const Triangle* tri : {&a, &b})
        for (const Vec3& p : tri->p) {
            const auto end = corners.begin() + static_cast<std::ptrdiff_t>(n);
            if (std::find(corners.begin(), end, p) != end) {
                ++shared;
                continue;
            }
            if (n == 4) return false;
            corners[n++] = p;
        }
    if (n != 4 || shared != 2) return false;
    const int axis = AxisOf(a.facing), u = (axis + 1) % 3, v = (axis + 2) % 3;
    std::sort(corners.begin(), corners.end(), [&](const Vec3& l, const Vec3& r) {
        return std::tie(l[u], l[v], l[axis]) < std::tie(r[u], r[v], r[axis]);
    });
    // Sorted, a rectangle's corners are (u0, v0), (u0, v1), (u1, v0), (u1, v1), all in one plane.
    const bool rectangle = corners[0][u] == corners[1][u] && corners[2][u] == corners[3][u] &&
                           corners[0][v] == corners[2][v] && corners[1][v] == corners[3][v] &&
                           corners[0][u] < corners[2][u] && corners[0][v] < corners[1][v] &&
                           corners[0][axis] == corners[1][axis] && corners[0][axis] == corners[2][axis] &&
                           corners[0][axis] == corners[3][axis];
    if (!rectangle) return false;
    // The halves cover the rectangle only when the edge they share is a diagonal.
    std::array<Vec3, 2> edge;
    size_t e = 0;
    for (const Vec3& p : a.p)
        if (std::find(std::begin(b.p), std::end(b.p), p) != std::end(b.p)) edge[e++] = p;
    if (edge[0][u] == edge[1][u] || edge[0][v] == edge[1][v]) return false;
    plane = {axis, corners[0][axis] + 0.0f};  // no -0, which would hash apart from 0
    face.lo = {corners[0][u], corners[0][v]};
    face.hi = {corners[3][u], corners[3][v]};
    face.facing = a.facing;
    return true;
}

bool Within(const StaticBatch::PlacedFace& inner, const StaticBatch::PlacedFace& outer) {
    return outer.lo[0] <= inner.lo[0] && outer.lo[1] <= inner.lo[1] && inner.hi[0] <= outer.hi[0] &&
           inner.hi[1] <= outer.hi[1];
}

// Places a new rectangle on its plane. Faces of the opposite facing there that it covers are turned into
// triangles of no area; true when one of them covers it, so that it is to be left out itself.
bool PlaceOnPlane(StaticBatch& b, const StaticBatch::Plane& plane, StaticBatch::PlacedFace face,
                  std::array<std::vector<uint32_t>, kFacings>& added) {
    std::array<std::vector<StaticBatch::PlacedFace>, 2>& sides = b.planes[plane];
    const size_t side = IndexOf(face.facing) % 2;
    bool covered = false;
    for (StaticBatch::PlacedFace& other : sides[1 - side]) {
        covered = covered || Within(face, other);
        if (other.offset == StaticBatch::kLeftOut || !Within(other, face)) continue;
        const size_t f = IndexOf(other.facing);
        uint32_t* indices = other.offset < b.facingCount[f]
                                ? b.indices.data() + b.facingStart[f] + other.offset
                                : added[f].data() + (other.offset - b.facingCount[f]);
        std::fill(indices + 1, indices + 6, indices[0]);
        other.offset = StaticBatch::kLeftOut;
        ++b.hiddenFaces;
    }
    if (covered) {
        face.offset = StaticBatch::kLeftOut;
        ++b.hiddenFaces;
    }
    sides[side].push_back(face);
    return covered;
}

// Appends the member's vertices, and its triangles to `added` (per facing, after what the batch has).
void AppendMember(StaticBatch& b, StaticBatch::Member m, std::array<std::vector<uint32_t>, kFacings>& added) {
    const auto base = static_cast<uint32_t>(b.vertices.size());
    const size_t count = m.mesh->VertexCount();
    // Doubling: AppendVertices reserves only what it adds, which would copy the batch on every member.
    if (b.vertices.size() + count > b.vertices.capacity())
        b.vertices.reserve(std::max(b.vertices.size() + count, b.vertices.capacity() * 2));
    AppendVertices(*m.mesh, &m.toRoot, b.vertices);

    for (size_t f = 0; f < kFacings; ++f) m.first[f] = b.facingCount[f] + added[f].size();
    m.lowest.fill(std::numeric_limits<float>::max());
    const std::vector<uint32_t>& indices = m.mesh->Indices();
    const auto triangle = [&](size_t i, Triangle& out) {
        for (int k = 0; k < 3; ++k) {
            out.t[k] = base + indices[i + static_cast<size_t>(k)];
            out.p[k] = b.vertices[out.t[k]].position;
        }
        out.facing = FacingOf(out.p[0], out.p[1], out.p[2]);
        if (out.facing == Facing::Other) return;
        float& lowest = m.lowest[IndexOf(out.facing)];
        for (const Vec3& q : out.p) lowest = std::min(lowest, SignOf(out.facing) * q[AxisOf(out.facing)]);
    };
    for (size_t i = 0; i + 2 < indices.size();) {
        Triangle first, second;
        triangle(i, first);
        std::vector<uint32_t>& list = added[IndexOf(first.facing)];
        StaticBatch::Plane plane;
        StaticBatch::PlacedFace face;
        if (i + 5 < indices.size() && (triangle(i + 3, second), RectangleOf(first, second, plane, face))) {
            i += 6;
            face.offset = b.facingCount[IndexOf(first.facing)] + list.size();
            if (b.hidesTouchingFaces && PlaceOnPlane(b, plane, face, added)) continue;
            list.insert(list.end(), first.t, first.t + 3);
            list.insert(list.end(), second.t, second.t + 3);
            continue;
        }
        list.insert(list.end(), first.t, first.t + 3);
        i += 3;
    }
    for (size_t f = 0; f < kFacings; ++f) m.count[f] = b.facingCount[f] + added[f].size() - m.first[f];

    m.bounds = TransformBounds(m.mesh->GetBounds(), m.toRoot);
    if (b.members.empty())
        b.localBounds = m.bounds;
    else
        b.localBounds.Encapsulate(m.bounds);
    b.members.push_back(std::move(m));
}

// Lays the index lists out again with the new triangles at the end of each; all indices go up again,
// the vertices only from where they grew. In place, from the last list to the first: each list only moves
// towards the end, onto room the lists after it have already left.
void Merge(StaticBatch& b, const std::array<std::vector<uint32_t>, kFacings>& added) {
    std::array<size_t, kFacings> start{};
    size_t total = 0;
    for (Facing facing : kBufferOrder) {
        const size_t f = IndexOf(facing);
        start[f] = total;
        total += b.facingCount[f] + added[f].size();
    }
    // Doubling, as for the vertices: a building's parts join one by one.
    if (total > b.indices.capacity()) b.indices.reserve(std::max(total, b.indices.capacity() * 2));
    b.indices.resize(total);
    for (auto facing = kBufferOrder.rbegin(); facing != kBufferOrder.rend(); ++facing) {
        const size_t f = IndexOf(*facing);
        const auto old = b.indices.begin() + static_cast<std::ptrdiff_t>(b.facingStart[f]);
        const auto moved = b.indices.begin() + static_cast<std::ptrdiff_t>(start[f] + b.facingCount[f]);
        std::copy_backward(old, old + static_cast<std::ptrdiff_t>(b.facingCount[f]), moved);
        std::copy(added[f].begin(), added[f].end(), moved);
        b.facingCount[f] += added[f].size();
    }
    b.facingStart = start;
    b.uploadedIndices = 0;
}

}  // namespace

size_t StaticBatch::PlaneHash::operator()(const Plane& plane) const {
    uint32_t bits;
    std::memcpy(&bits, &plane.at, sizeof bits);
    return (static_cast<size_t>(bits) << 2) ^ static_cast<size_t>(plane.axis);
}

void StaticBatch::Upload() {
    if (uploadedVertices == vertices.size() && uploadedIndices == indices.size() && geometry.vao) return;
    if (uploadedVertices == 0 || uploadedVertices > vertices.size() || uploadedIndices > indices.size() ||
        !geometry.vao)
        geometry.Upload(vertices, indices);
    else
        geometry.UploadTail(vertices, uploadedVertices, indices, uploadedIndices);
    uploadedVertices = vertices.size();
    uploadedIndices = indices.size();
}

bool StaticBatch::View::Sees(const Bounds& world) const {
    // A line of sight from above to a point under the floor crosses it between the two.
    const Vec3 offset = glm::abs(world.center - eye) + world.extents;
    const bool underFloor = world.Max().y < floorY && offset.x <= floorReach && offset.z <= floorReach;
    return !underFloor && frustum->Intersects(world);
}

size_t StaticBatch::VisibleRanges(const View& view, const Mat4& model, bool cullBackFaces,
                                  std::vector<Range>& out) const {
    out.clear();
    const auto seen = [&](const Bounds& world) { return view.Sees(world); };
    if (!seen(TransformBounds(localBounds, model))) return members.size();
    // Which side of a plane the eye is on does not change under a transform that keeps handedness.
    cullBackFaces = cullBackFaces && glm::determinant(glm::mat3(model)) > 0;
    const Vec3 eyeHere = Vec3(glm::inverse(model) * Vec4(view.eye, 1.0f));
    std::vector<Bounds>& world = m_worldBounds;
    std::vector<char>& inView = m_inView;
    std::vector<float>& margin = m_backMargin;
    world.resize(members.size());
    inView.resize(members.size());
    margin.resize(members.size());
    size_t culled = 0;
    for (size_t i = 0; i < members.size(); ++i) {
        world[i] = TransformBounds(members[i].bounds, model);
        inView[i] = seen(world[i]);
        culled += !inView[i];
        if (!inView[i] || !cullBackFaces) continue;
        // A face a hair off its axis could turn towards an eye far away: the margin grows with the
        // distance.
        const Bounds& b = members[i].bounds;
        const float reach = glm::distance(eyeHere, b.center) + glm::length(b.extents);
        margin[i] = kBehindMargin + 2 * kAxisTolerance * reach;
    }
    for (Facing facing : kBufferOrder) {
        const size_t f = IndexOf(facing);
        for (size_t i = 0; i < members.size(); ++i) {
            const Member& m = members[i];
            if (!inView[i] || m.count[f] == 0) continue;
            if (cullBackFaces && facing != Facing::Other &&
                SignOf(facing) * eyeHere[AxisOf(facing)] < m.lowest[f] - margin[i])
                continue;
            const size_t first = facingStart[f] + m.first[f];
            if (!out.empty() && first - (out.back().firstIndex + out.back().indexCount) <= kJoinGapIndices) {
                out.back().indexCount = first + m.count[f] - out.back().firstIndex;
                out.back().worldBounds.Encapsulate(world[i]);
            } else {
                out.push_back({first, m.count[f], world[i]});
            }
        }
    }
    return culled;
}

void StaticBatcher::Update(const std::vector<MeshRenderer*>& renderers, std::vector<MeshRenderer*>& singles) {
    singles.clear();
    for (auto& [key, members] : m_candidates) members.clear();
    if (!std::equal(renderers.begin(), renderers.end(), m_order.begin(), m_order.end())) Reorder(renderers);
    // Neighbours in the list are mostly parts of one thing, with one key: its list is kept at hand.
    const Key* lastKey = nullptr;
    std::vector<Candidate>* lastList = nullptr;
    for (size_t i = 0; i < renderers.size(); ++i) {
        MeshRenderer* r = renderers[i];
        SceneObject& o = r->Object();
        Track& t = m_tracks[i];
        if (!t.filterKnown || t.treeStamp != o.TreeStamp()) {
            t.filter = o.GetComponent<MeshFilter>();
            t.treeStamp = o.TreeStamp();
            t.filterKnown = true;
        }
        const Mesh* mesh = t.filter ? t.filter->GetMesh().get() : nullptr;
        if (!mesh || mesh->Indices().empty()) {
            t.settling = {};  // once it has triangles, it settles from the start
            continue;
        }

        Settling& s = t.settling;
        Pose pose;
        pose.mesh = mesh;
        pose.meshVersion = mesh->Version();
        pose.material = r->MaterialFor(0).get();
        pose.materialCount = r->SharedMaterials().size();
        if (s.known && t.poseStamp == o.PoseStamp()) {
            pose.root = s.pose.root;
            pose.toRoot = s.pose.toRoot;
        } else {
            pose.root = BatchRoot(o);
            const Mat4 parentToRoot = ParentToRoot(o, pose.root);
            pose.toRoot = parentToRoot * LocalMatrix(o);
            t.poseStamp = o.PoseStamp();
            t.parentSpot = Vec3(parentToRoot[3]);
        }

        if (!s.known || !(s.pose == pose)) {
            if (s.batched) s.dynamic = true;
            s.pose = pose;
            s.known = true;
            s.stableFrames = 0;
        } else if (s.stableFrames < kSettleFrames) {
            ++s.stableFrames;
        }
        s.batched = false;

        bool eligible = !s.dynamic && s.stableFrames >= kSettleFrames && pose.root &&
                        mesh->VertexCount() <= kMaxMemberVertices &&
                        pose.material->GetColor().a >= kOpaqueAlphaLimit;  // faded ones are blended
        for (int k = 1; eligible && k < mesh->SubMeshCount(); ++k)
            eligible = r->MaterialFor(k).get() == pose.material;
        if (!eligible) {
            singles.push_back(r);
            continue;
        }
        // The cell where the parent stands in the root's space (the root's own origin for its children):
        // siblings, such as the parts of one building, are never split by a cell's edge.
        const Key key{pose.root, pose.material, OnGround(o), CellOf(t.parentSpot.x), CellOf(t.parentSpot.z)};
        if (!lastKey || !(*lastKey == key)) {
            const auto entry = m_candidates.try_emplace(key).first;
            lastKey = &entry->first;
            lastList = &entry->second;
        }
        lastList->push_back({r, &t, mesh, pose.meshVersion, pose.toRoot});
    }

    m_list.clear();
    m_merged = 0;
    for (auto& [key, members] : m_candidates) {
        if (!WorthABatch(members)) {
            for (const Candidate& c : members) singles.push_back(c.renderer);
            continue;
        }
        std::unique_ptr<StaticBatch>& batch = m_batches[key];
        if (!batch) batch = std::make_unique<StaticBatch>();
        batch->root = BatchRoot(members.front().renderer->Object());
        batch->material = members.front().renderer->MaterialFor(0);
        batch->background = key.background;
        Refresh(*batch, members);
        for (const Candidate& c : members) c.track->settling.batched = true;
        m_merged += members.size();
        m_list.push_back(batch.get());
    }
    std::erase_if(m_batches, [&](const auto& entry) {
        const auto found = m_candidates.find(entry.first);
        return found == m_candidates.end() || !WorthABatch(found->second);
    });
    std::erase_if(m_candidates, [](const auto& entry) { return entry.second.empty(); });
}

void StaticBatcher::Reorder(const std::vector<MeshRenderer*>& renderers) {
    std::unordered_map<const MeshRenderer*, size_t> was;
    for (size_t i = 0; i < m_order.size(); ++i) was.emplace(m_order[i], i);
    std::vector<Track> tracks(renderers.size());
    for (size_t i = 0; i < renderers.size(); ++i)
        if (const auto found = was.find(renderers[i]); found != was.end())
            tracks[i] = m_tracks[found->second];
    m_tracks = std::move(tracks);
    m_order.assign(renderers.begin(), renderers.end());
}

bool StaticBatcher::WorthABatch(const std::vector<Candidate>& members) {
    return members.size() > 1 ||
           (members.size() == 1 && members.front().mesh->VertexCount() >= kMinLoneVertices);
}

void StaticBatcher::Refresh(StaticBatch& batch, const std::vector<Candidate>& wanted) {
    const auto same = [](const StaticBatch::Member& m, const Candidate& c) {
        return m.renderer == c.renderer && m.mesh.get() == c.mesh && m.meshVersion == c.meshVersion &&
               m.toRoot == c.toRoot;
    };
    // Seen from both sides, a face inside a neighbour still shows from within it: all of them are drawn.
    const bool hide = !DrawnFromBothSides(*batch.material);
    if (batch.members.empty()) batch.hidesTouchingFaces = hide;
    size_t kept = 0;
    while (hide == batch.hidesTouchingFaces && kept < batch.members.size() && kept < wanted.size() &&
           same(batch.members[kept], wanted[kept]))
        ++kept;
    if (hide == batch.hidesTouchingFaces && kept == batch.members.size() && kept == wanted.size()) return;
    if (kept < batch.members.size() || hide != batch.hidesTouchingFaces) {
        batch.hidesTouchingFaces = hide;
        // Something merged before changed or left: start over, with room for all of it at once.
        size_t vertexCount = 0;
        for (const Candidate& c : wanted) vertexCount += c.mesh->VertexCount();
        batch.members.clear();
        batch.vertices.clear();
        batch.vertices.reserve(vertexCount);
        batch.indices.clear();
        batch.planes.clear();
        batch.hiddenFaces = 0;
        batch.facingStart = {};
        batch.facingCount = {};
        batch.uploadedVertices = batch.uploadedIndices = 0;
        batch.localBounds = {};
        kept = 0;
        ++batch.rebuilds;
    } else {
        ++batch.appends;
    }
    std::array<std::vector<uint32_t>, kFacings> added;
    for (size_t i = kept; i < wanted.size(); ++i) {
        StaticBatch::Member m;
        m.renderer = wanted[i].renderer;
        m.mesh = m.renderer->Object().GetComponent<MeshFilter>()->GetMesh();
        m.meshVersion = wanted[i].meshVersion;
        m.toRoot = wanted[i].toRoot;
        AppendMember(batch, std::move(m), added);
    }
    Merge(batch, added);
}

void StaticBatcher::Clear() {
    m_batches.clear();
    m_candidates.clear();
    m_list.clear();
    m_tracks.clear();
    m_order.clear();
}

void StaticBatcher::Abandon() {
    for (auto& [key, b] : m_batches) {
        b->geometry.Abandon();
        b->uploadedVertices = b->uploadedIndices = 0;
    }
}

}  // namespace vb
