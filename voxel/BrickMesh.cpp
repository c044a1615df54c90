// The mesh of a batch of laid bricks: one open-bottomed box per run of bricks along z.
#include <cmath>

#include "voxel/MeshHandler.h"

namespace vb {

namespace {

constexpr int kRunVertices = 20;        // five faces of four
constexpr int kRunIndices = 30;         // five faces of two triangles
constexpr float kRunGapFactor = 1.01f;  // voxels: neighbours along z, with room for rounding

// The length of the run starting at `i`: same colour, same x and y as its first brick, each z within a
// voxel of the previous one.
size_t RunLength(std::span<const VoxUnit> units, size_t i, float voxSize) {
    const VoxUnit& first = units[i];
    size_t k = 1;
    while (i + k < units.size()) {
        const VoxUnit& next = units[i + k];
        const VoxUnit& prev = units[i + k - 1];
        if (next.m_color != first.m_color || next.m_pos.x != first.m_pos.x || next.m_pos.y != first.m_pos.y ||
            std::fabs(next.m_pos.z - prev.m_pos.z) > kRunGapFactor * voxSize)
            break;
        ++k;
    }
    return k;
}

}  // namespace

std::shared_ptr<Mesh> MeshHandler::CreateMesh(std::span<const VoxUnit> units, float voxSize) {
    if (units.empty()) return nullptr;
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;
    vertices.reserve(units.size() * kRunVertices);
    normals.reserve(units.size() * kRunVertices);
    uvs.reserve(units.size() * kRunVertices);
    indices.reserve(units.size() * kRunIndices);
    const float h = voxSize / 2;
    for (size_t i = 0; i < units.size();) {
        const size_t k = RunLength(units, i, voxSize);
        const Vec3 p0 = units[i].m_pos, p1 = units[i + k - 1].m_pos;
        const Vec3 c1 = p0 + Vec3(-h, -h, -h), c2 = p1 + Vec3(-h, -h, h), c3 = p1 + Vec3(h, -h, h),
                   c4 = p0 + Vec3(h, -h, -h), c5 = p0 + Vec3(-h, h, -h), c6 = p1 + Vec3(-h, h, h),
                   c7 = p1 + Vec3(h, h, h), c8 = p0 + Vec3(h, h, -h);
        const Vec3 faces[5][4] = {
            {c2, c3, c7, c6}, {c3, c4, c8, c7}, {c4, c1, c5, c8}, {c1, c2, c6, c5}, {c5, c6, c7, c8}};
        const Vec3 faceNormals[5] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}};
        const Vec2 uv = PaletteCoord(units[i].m_color);
        for (int f = 0; f < 5; ++f) {
            const auto g = static_cast<uint32_t>(vertices.size());
            for (const Vec3& c : faces[f]) {
                vertices.push_back(c);
                normals.push_back(faceNormals[f]);
                uvs.push_back(uv);
            }
            indices.insert(indices.end(), {g, g + 1, g + 2, g, g + 2, g + 3});
        }
        i += k;
    }
    auto mesh = std::make_shared<Mesh>("bricks");
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetTriangles(std::move(indices));
    mesh->SetUVs(std::move(uvs));
    return mesh;
}

}  // namespace vb
