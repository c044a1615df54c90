#pragma once
// The vertex the scene programs read: position, normal, texture coordinate and an RGBA8 colour,
// interleaved (36 bytes). Meshes without normals, coordinates or colours get up, (0, 0) and white.
#include <cstdint>
#include <vector>

#include "math/Math.h"

namespace vb {

class Mesh;

struct GpuVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    uint32_t color;  // RGBA, one byte each, in memory order
};
static_assert(sizeof(GpuVertex) == 36);

uint32_t PackColor(const Rgba& c);

// Appends the mesh's vertices, moved by `transform` (normals by its inverse transpose) when given.
void AppendVertices(const Mesh& mesh, const Mat4* transform, std::vector<GpuVertex>& out);

// Points the bound vertex array at GpuVertex data in the bound array buffer.
void SetGpuVertexLayout();

}  // namespace vb
