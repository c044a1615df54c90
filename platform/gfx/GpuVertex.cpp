/*
 * Turns a mesh's separate attribute arrays into one interleaved vertex stream and describes that
 * stream to GL. AppendVertices packs colours through PackColor, and SetGpuVertexLayout must match
 * the struct it fills in order, types and offsets.
 */
#include "gfx/GpuVertex.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>

#include "render/Mesh.h"

namespace vb {

namespace {
uint32_t Byte(float v) {
    return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

// Red takes the lowest byte, which comes first in little-endian memory: opaque red is 0xff0000ff.
uint32_t PackColor(const Rgba& c) {
    return Byte(c.r) | Byte(c.g) << 8 | Byte(c.b) << 16 | Byte(c.a) << 24;
}

void AppendVertices(const Mesh& mesh, const Mat4* transform, std::vector<GpuVertex>& out) {
    const auto& positions = mesh.Vertices();
    const auto& normals = mesh.Normals();
    const auto& uvs = mesh.UVs();
    const auto& colors = mesh.Colors();
    // An array counts only with one entry per position; otherwise the whole attribute takes its
    // default, so no index below can run past its end.
    const bool hasNormals = normals.size() == positions.size();
    const bool hasUvs = uvs.size() == positions.size();
    const bool hasColors = colors.size() == positions.size();
    const glm::mat3 normalMatrix =
        transform ? glm::transpose(glm::inverse(glm::mat3(*transform))) : glm::mat3(1);
    out.reserve(out.size() + positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        GpuVertex v;
        v.position = transform ? Vec3(*transform * Vec4(positions[i], 1.0f)) : positions[i];
        v.normal = hasNormals ? normals[i] : kVec3Up;
        if (transform && hasNormals) {
            const Vec3 n = normalMatrix * v.normal;
            const float len = glm::length(n);
            // Zero and NaN both fail this test, so such a normal becomes up.
            v.normal = len > 0 ? n / len : kVec3Up;
        }
        v.uv = hasUvs ? uvs[i] : Vec2(0);
        v.color = hasColors ? PackColor(colors[i]) : 0xffffffffu;
        out.push_back(v);
    }
}

void SetGpuVertexLayout() {
    constexpr GLsizei stride = sizeof(GpuVertex);
    const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(3);
    // GL_TRUE maps bytes 0 to 255 onto 0.0 to 1.0 for the shader.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(GpuVertex, color)));
}

}  // namespace vb
