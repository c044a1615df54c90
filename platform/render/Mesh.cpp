/*
 * Keeps a mesh's vertex lists and its index list consistent with each other. Set the positions
 * first: the attribute and triangle setters measure their input against the current vertex count.
 * They check before they store, so a refused call changes neither the mesh nor its version.
 * Sub-meshes are back-to-back ranges of one index list, and SetTriangles lays that list out anew
 * on each call.
 */
#include "render/Mesh.h"

#include <algorithm>

#include "log/Log.h"

namespace vb {

namespace {
constexpr const char* kLog = "render";
constexpr int kMaxSubMeshes = 64;  // far above any material list we author
}  // namespace

void Mesh::SetVertices(std::vector<Vec3> positions) {
    m_positions = std::move(positions);
    const size_t n = m_positions.size();
    // A list of the same length is kept even though the positions moved, so normals may need
    // RecalculateNormals afterwards.
    if (m_normals.size() != n) m_normals.clear();
    if (m_uvs.size() != n) m_uvs.clear();
    if (m_colors.size() != n) m_colors.clear();
    // Indices that no longer fit would read past the vertex buffer when drawn.
    if (std::any_of(m_indices.begin(), m_indices.end(), [n](uint32_t i) { return i >= n; })) {
        m_indices.clear();
        m_subMeshes.clear();
    }
    RecalculateBounds();
    Changed();
}

// An empty list is accepted and removes the normals; any other length must equal the vertex count.
// SetUVs and SetColors follow the same rule.
void Mesh::SetNormals(std::vector<Vec3> normals) {
    if (!normals.empty() && normals.size() != m_positions.size()) {
        LogError(kLog, "mesh '{}': {} normals for {} vertices; ignored", m_name, normals.size(),
                 m_positions.size());
        return;
    }
    m_normals = std::move(normals);
    Changed();
}

void Mesh::SetUVs(std::vector<Vec2> uvs) {
    if (!uvs.empty() && uvs.size() != m_positions.size()) {
        LogError(kLog, "mesh '{}': {} texture coordinates for {} vertices; ignored", m_name, uvs.size(),
                 m_positions.size());
        return;
    }
    m_uvs = std::move(uvs);
    Changed();
}

void Mesh::SetColors(std::vector<Rgba> colors) {
    if (!colors.empty() && colors.size() != m_positions.size()) {
        LogError(kLog, "mesh '{}': {} colours for {} vertices; ignored", m_name, colors.size(),
                 m_positions.size());
        return;
    }
    m_colors = std::move(colors);
    Changed();
}

bool Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh) {
    if (subMesh < 0 || subMesh >= kMaxSubMeshes) {
        LogError(kLog, "mesh '{}': sub-mesh {} out of range", m_name, subMesh);
        return false;
    }
    if (indices.size() % 3 != 0) {
        LogError(kLog, "mesh '{}': {} indices is not a whole number of triangles", m_name, indices.size());
        return false;
    }
    // RecalculateNormals uses the stored indices to address m_positions without a check of its
    // own, so this test has to hold for whatever is stored.
    const size_t n = m_positions.size();
    if (std::any_of(indices.begin(), indices.end(), [n](uint32_t i) { return i >= n; })) {
        LogError(kLog, "mesh '{}': an index points past the {} vertices", m_name, n);
        return false;
    }
    // Setting sub-mesh 2 on a mesh that has none creates 0 and 1 as empty ranges. This waits until
    // the checks have passed, so a refusal adds no sub-meshes.
    if (m_subMeshes.size() <= static_cast<size_t>(subMesh))
        m_subMeshes.resize(static_cast<size_t>(subMesh) + 1);
    // Rebuild the index list with this sub-mesh replaced, keeping the others in order.
    std::vector<uint32_t> all;
    all.reserve(m_indices.size() + indices.size());
    for (size_t s = 0; s < m_subMeshes.size(); ++s) {
        SubMesh& sm = m_subMeshes[s];
        const auto start = static_cast<uint32_t>(all.size());
        if (static_cast<int>(s) == subMesh) {
            all.insert(all.end(), indices.begin(), indices.end());
            sm.indexCount = static_cast<uint32_t>(indices.size());
        } else {
            // sm.indexStart still refers to the old list here, so it may be overwritten only after
            // this copy. With ranges of 6 and 3 indices, replacing sub-mesh 0 by 3 indices copies
            // the second range from old offset 6 and then records its new start, 3.
            all.insert(all.end(), m_indices.begin() + sm.indexStart,
                       m_indices.begin() + sm.indexStart + sm.indexCount);
        }
        sm.indexStart = start;
    }
    m_indices = std::move(all);
    Changed();
    return true;
}

std::vector<uint32_t> Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= SubMeshCount()) return {};
    const SubMesh& sm = m_subMeshes[static_cast<size_t>(subMesh)];
    // The braces pick the vector's iterator-range constructor, so the caller gets a copy of the
    // range.
    return {m_indices.begin() + sm.indexStart, m_indices.begin() + sm.indexStart + sm.indexCount};
}

void Mesh::Clear() {
    m_positions.clear();
    m_normals.clear();
    m_uvs.clear();
    m_colors.clear();
    m_indices.clear();
    m_subMeshes.clear();
    m_bounds = {};
    Changed();
}

void Mesh::RecalculateBounds() {
    if (m_positions.empty()) {
        m_bounds = {};
        return;
    }
    // Starting from a real vertex rather than from zero keeps the origin out of the box when the
    // mesh lies away from it.
    Vec3 lo = m_positions.front(), hi = lo;
    for (const Vec3& p : m_positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    m_bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3> normals(m_positions.size(), Vec3(0));
    for (size_t i = 0; i + 2 < m_indices.size(); i += 3) {
        const uint32_t a = m_indices[i], b = m_indices[i + 1], c = m_indices[i + 2];
        // The cross product's length is twice the triangle's area: big faces weigh more.
        const Vec3 n = glm::cross(m_positions[b] - m_positions[a], m_positions[c] - m_positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) {
        const float len = glm::length(n);
        // A vertex used by no triangle, or only by zero-area ones, has a zero sum; it gets the up
        // vector instead of a division by zero.
        n = len > 0 ? n / len : kVec3Up;
    }
    m_normals = std::move(normals);
    Changed();
}

}  // namespace vb
