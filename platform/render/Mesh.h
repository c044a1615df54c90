#pragma once
// A triangle mesh as plain lists: positions, normals, texture coordinates, optional vertex colours and
// 32-bit indices split into sub-meshes (one per material). Every change bumps Version(), which is how a
// drawing backend knows to upload again.
#include <cstdint>
#include <string>
#include <vector>

#include "math/Math.h"

namespace vb {

struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // Setting the positions keeps the other lists only when they still match the vertex count.
    void SetVertices(std::vector<Vec3> positions);
    void SetNormals(std::vector<Vec3> normals);
    void SetUVs(std::vector<Vec2> uvs);
    void SetColors(std::vector<Rgba> colors);
    // Triangle indices of one sub-mesh (three per triangle). Indices past the vertex list, or a count that
    // is not a multiple of three, are refused with a log line and leave the sub-mesh as it was.
    bool SetTriangles(std::vector<uint32_t> indices, int subMesh = 0);
    void Clear();

    const std::vector<Vec3>& Vertices() const { return m_positions; }
    const std::vector<Vec3>& Normals() const { return m_normals; }
    const std::vector<Vec2>& UVs() const { return m_uvs; }
    const std::vector<Rgba>& Colors() const { return m_colors; }
    // All indices, sub-mesh after sub-mesh.
    const std::vector<uint32_t>& Indices() const { return m_indices; }
    const std::vector<SubMesh>& SubMeshes() const { return m_subMeshes; }
    int SubMeshCount() const { return static_cast<int>(m_subMeshes.size()); }
    std::vector<uint32_t> GetTriangles(int subMesh) const;
    size_t VertexCount() const { return m_positions.size(); }

    // Box around the positions; updated by SetVertices, or by hand for streamed meshes.
    const Bounds& GetBounds() const { return m_bounds; }
    void RecalculateBounds();
    // Smooth normals from the triangles, each face weighted by its area.
    void RecalculateNormals();

    uint64_t Version() const { return m_version; }

private:
    void Changed() { ++m_version; }

    std::string m_name;
    std::vector<Vec3> m_positions;
    std::vector<Vec3> m_normals;
    std::vector<Vec2> m_uvs;
    std::vector<Rgba> m_colors;
    std::vector<uint32_t> m_indices;
    std::vector<SubMesh> m_subMeshes;
    Bounds m_bounds;
    uint64_t m_version = 0;
};

}  // namespace vb
