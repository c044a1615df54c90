/*
 * Keeps GPU copies of meshes in a map keyed by mesh address and manages the buffers behind them.
 * Get compares owner, version and vertex array with the mesh and uploads on a mismatch, stamping
 * the frame that Collect later judges age by. Abandon keeps the entries but empties their handles,
 * which makes the next Get upload again.
 */
#include "gfx/MeshCache.h"

#include <algorithm>

namespace vb {

namespace {

// Capacity counts elements, not bytes, and never shrinks: with room for 100, storing 101 allocates
// 200, and storing 50 later reuses them.
template <typename T>
void Store(GLenum target, const GlBuffer& buffer, const std::vector<T>& data, size_t& capacity) {
    glBindBuffer(target, buffer.Get());
    const auto bytes = static_cast<GLsizeiptr>(data.size() * sizeof(T));
    if (data.size() > capacity) {
        // Growing buffers (merged batches) double, so appending many parts costs few reallocations.
        capacity = std::max(data.size(), capacity * 2);
        glBufferData(target, static_cast<GLsizeiptr>(capacity * sizeof(T)), nullptr, GL_STATIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(target, 0, bytes, data.data());
}

// Expects storage that already holds all of data; elements before first stay as they were
// uploaded.
template <typename T>
void StoreTail(GLenum target, const GlBuffer& buffer, const std::vector<T>& data, size_t first) {
    glBindBuffer(target, buffer.Get());
    if (first >= data.size()) return;
    glBufferSubData(target, static_cast<GLintptr>(first * sizeof(T)),
                    static_cast<GLsizeiptr>((data.size() - first) * sizeof(T)), data.data() + first);
}

}  // namespace

void GpuGeometry::Upload(const std::vector<GpuVertex>& v, const std::vector<uint32_t>& i) {
    if (!vao) {
        vao = MakeGlVertexArray();
        vertices = MakeGlBuffer();
        indices = MakeGlBuffer();
        vertexCapacity = indexCapacity = 0;
    }
    // The index buffer binding belongs to the bound vertex array, so this comes before either
    // Store.
    glBindVertexArray(vao.Get());
    Store(GL_ARRAY_BUFFER, vertices, v, vertexCapacity);
    // The attribute pointers record the array buffer bound at this moment, so this must follow the
    // vertex Store.
    SetGpuVertexLayout();
    Store(GL_ELEMENT_ARRAY_BUFFER, indices, i, indexCapacity);
    glBindVertexArray(0);
}

void GpuGeometry::UploadTail(const std::vector<GpuVertex>& v, size_t firstVertex,
                             const std::vector<uint32_t>& i, size_t firstIndex) {
    // Growing a buffer discards its old contents, so when either one is too small both are written
    // whole.
    if (!vao || v.size() > vertexCapacity || i.size() > indexCapacity) {
        Upload(v, i);
        return;
    }
    glBindVertexArray(vao.Get());
    StoreTail(GL_ARRAY_BUFFER, vertices, v, firstVertex);
    StoreTail(GL_ELEMENT_ARRAY_BUFFER, indices, i, firstIndex);
    glBindVertexArray(0);
}

void GpuGeometry::Abandon() {
    vao.Abandon();
    vertices.Abandon();
    indices.Abandon();
    vertexCapacity = indexCapacity = 0;
}

// The pointer leads into the map: adding other meshes leaves it valid, but Collect or Clear may
// end it.
const GpuMesh* MeshCache::Get(const std::shared_ptr<Mesh>& mesh, uint64_t frame) {
    if (!mesh || mesh->Indices().empty()) return nullptr;
    GpuMesh& g = m_meshes[mesh.get()];
    // A different mesh at the address of one that is gone counts as new.
    const bool fresh = g.owner.lock() != mesh;
    if (fresh || g.version != mesh->Version() || !g.geometry.vao) {
        std::vector<GpuVertex> vertices;
        AppendVertices(*mesh, nullptr, vertices);
        g.geometry.Upload(vertices, mesh->Indices());
        g.subMeshes = mesh->SubMeshes();
        g.owner = mesh;
        g.version = mesh->Version();
        ++m_uploads;
    }
    g.lastUsedFrame = frame;
    return &g;
}

void MeshCache::Collect(uint64_t frame) {
    std::erase_if(m_meshes, [frame](const auto& entry) {
        // A mesh last used in frame 100 survives Collect at 400 and goes at 401. The subtraction
        // is unsigned, so frame must not be behind lastUsedFrame.
        return entry.second.owner.expired() || frame - entry.second.lastUsedFrame > kEvictAfterFrames;
    });
}

void MeshCache::Abandon() {
    for (auto& [mesh, g] : m_meshes) g.geometry.Abandon();
}

}  // namespace vb
