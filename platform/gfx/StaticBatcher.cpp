#include "gfx/StaticBatcher.h"

#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "scene/SceneObject.h"

namespace vb {

namespace {

constexpr float kOpaqueAlpha = 0.999f;  // a material faded below this is drawn blended, on its own

Mat4 LocalMatrix(const StaticBatch::Member& m) {
    return glm::scale(glm::translate(Mat4(1.0f), m.position) * glm::mat4_cast(m.rotation), m.scale);
}

bool SameMember(const StaticBatch::Member& a, const StaticBatch::Member& b) {
    return a.renderer == b.renderer && a.mesh == b.mesh && a.meshVersion == b.meshVersion &&
           a.position == b.position && a.rotation == b.rotation && a.scale == b.scale;
}

StaticBatch::Member MemberOf(MeshRenderer* r) {
    const SceneObject& o = r->Object();
    StaticBatch::Member m;
    m.renderer = r;
    m.mesh = o.GetComponent<MeshFilter>()->GetMesh();
    m.meshVersion = m.mesh->Version();
    m.position = o.LocalPosition();
    m.rotation = o.LocalRotation();
    m.scale = o.LocalScale();
    return m;
}

void AppendMember(StaticBatch& b, const StaticBatch::Member& m) {
    const Mat4 local = LocalMatrix(m);
    const auto base = static_cast<uint32_t>(b.vertices.size());
    AppendVertices(*m.mesh, &local, b.vertices);
    for (uint32_t i : m.mesh->Indices()) b.indices.push_back(base + i);
    const Bounds& mb = m.mesh->GetBounds();
    const Vec3 c = Vec3(local * Vec4(mb.center, 1.0f));
    const Bounds moved{c, Vec3(0)};
    if (b.members.empty()) b.localBounds = moved;
    for (int i = 0; i < 8; ++i)
        b.localBounds.Encapsulate(
            Vec3(local *
                 Vec4(mb.center + mb.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1), 1.0f)));
    b.members.push_back(m);
}

}  // namespace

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

void StaticBatcher::Update(const std::vector<MeshRenderer*>& renderers, std::vector<MeshRenderer*>& singles) {
    ++m_frame;
    singles.clear();
    std::map<Key, std::vector<MeshRenderer*>> candidates;
    for (MeshRenderer* r : renderers) {
        SceneObject& o = r->Object();
        MeshFilter* filter = o.GetComponent<MeshFilter>();
        if (!filter) continue;
        const std::shared_ptr<Mesh>& mesh = filter->GetMesh();
        if (mesh->Indices().empty()) continue;

        Pose pose;
        pose.parent = o.Parent();
        pose.mesh = mesh.get();
        pose.meshVersion = mesh->Version();
        pose.material = r->MaterialFor(0).get();
        pose.materialCount = r->SharedMaterials().size();
        pose.position = o.LocalPosition();
        pose.rotation = o.LocalRotation();
        pose.scale = o.LocalScale();

        Track& t = m_tracks[r];
        if (t.seenFrame == 0 || !(t.pose == pose)) {
            if (t.batched) t.dynamic = true;
            t.pose = pose;
            t.stableFrames = 0;
        } else if (t.stableFrames < kSettleFrames) {
            ++t.stableFrames;
        }
        t.seenFrame = m_frame;
        t.batched = false;

        bool eligible = !t.dynamic && t.stableFrames >= kSettleFrames && pose.parent &&
                        mesh->VertexCount() <= kMaxMemberVertices &&
                        pose.material->GetColor().a >= kOpaqueAlpha;
        for (int k = 1; eligible && k < mesh->SubMeshCount(); ++k)
            eligible = r->MaterialFor(k).get() == pose.material;
        if (eligible)
            candidates[{pose.parent, pose.material}].push_back(r);
        else
            singles.push_back(r);
    }

    m_list.clear();
    m_merged = 0;
    for (auto& [key, members] : candidates) {
        if (members.size() < kMinMembers) {
            singles.insert(singles.end(), members.begin(), members.end());
            continue;
        }
        std::unique_ptr<StaticBatch>& batch = m_batches[key];
        if (!batch) batch = std::make_unique<StaticBatch>();
        batch->parent = members.front()->Object().Parent();
        batch->material = members.front()->MaterialFor(0);
        Refresh(*batch, members);
        for (MeshRenderer* r : members) m_tracks[r].batched = true;
        m_merged += members.size();
        m_list.push_back(batch.get());
    }
    std::erase_if(m_batches, [&](const auto& entry) {
        return !candidates.contains(entry.first) || candidates.at(entry.first).size() < kMinMembers;
    });
    std::erase_if(m_tracks, [this](const auto& entry) { return entry.second.seenFrame != m_frame; });
}

void StaticBatcher::Refresh(StaticBatch& batch, const std::vector<MeshRenderer*>& renderers) {
    std::vector<StaticBatch::Member> wanted;
    wanted.reserve(renderers.size());
    for (MeshRenderer* r : renderers) wanted.push_back(MemberOf(r));

    size_t same = 0;
    while (same < batch.members.size() && same < wanted.size() &&
           SameMember(batch.members[same], wanted[same]))
        ++same;
    if (same == batch.members.size() && same == wanted.size()) return;
    if (same < batch.members.size()) {
        // Something merged before changed or left: start over.
        batch.members.clear();
        batch.vertices.clear();
        batch.indices.clear();
        batch.uploadedVertices = batch.uploadedIndices = 0;
        batch.localBounds = {};
        same = 0;
        ++batch.rebuilds;
    } else {
        ++batch.appends;
    }
    for (size_t i = same; i < wanted.size(); ++i) AppendMember(batch, wanted[i]);
}

void StaticBatcher::Clear() {
    m_batches.clear();
    m_list.clear();
    m_tracks.clear();
}

void StaticBatcher::Abandon() {
    for (auto& [key, b] : m_batches) {
        b->geometry.Abandon();
        b->uploadedVertices = b->uploadedIndices = 0;
    }
}

}  // namespace vb
