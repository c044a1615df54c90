#pragma once
// Meshes as the GPU holds them. A mesh is uploaded the first time it is drawn and again only when its
// Version() changes; a mesh not drawn for a while (or gone) gives its buffers back.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "gfx/GlHandles.h"
#include "gfx/GpuVertex.h"
#include "render/Mesh.h"

namespace vb {

// Vertex and index buffers behind one vertex array.
struct GpuGeometry {
    GlVertexArray vao;
    GlBuffer vertices;
    GlBuffer indices;
    size_t vertexCapacity = 0;  // GpuVertex slots the buffer holds
    size_t indexCapacity = 0;

    // Replaces the contents; keeps the buffers when they are large enough.
    void Upload(const std::vector<GpuVertex>& v, const std::vector<uint32_t>& i);
    // Writes the tails from the given first vertex and index on (what an append changed).
    void UploadTail(const std::vector<GpuVertex>& v, size_t firstVertex, const std::vector<uint32_t>& i,
                    size_t firstIndex);
    void Abandon();
};

struct GpuMesh {
    GpuGeometry geometry;
    std::vector<SubMesh> subMeshes;
    std::weak_ptr<Mesh> owner;
    uint64_t version = 0;
    uint64_t lastUsedFrame = 0;
};

class MeshCache {
public:
    // Frames a mesh may go undrawn before its buffers are freed.
    static constexpr uint64_t kEvictAfterFrames = 300;

    // The uploaded form of the mesh, brought up to date; null for an empty mesh.
    const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh, uint64_t frame);
    // Frees what was not used lately, and what belonged to meshes that are gone.
    void Collect(uint64_t frame);
    void Clear() { m_meshes.clear(); }
    // After a lost context: forget the GL names without deleting them.
    void Abandon();

    size_t Size() const { return m_meshes.size(); }
    uint64_t UploadCount() const { return m_uploads; }

private:
    std::unordered_map<const Mesh*, GpuMesh> m_meshes;
    uint64_t m_uploads = 0;
};

}  // namespace vb
