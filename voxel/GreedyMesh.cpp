// The finished form of a building as one mesh: only faces between a filled cell and an empty one, with
// coplanar faces of one palette index merged greedily into rectangles (widest first, then as tall as the
// whole width allows).
#include <array>
#include <cstring>

#include "voxel/MeshHandler.h"

namespace vb {

namespace {

// One sweep direction: the face axis and the two axes of its slices (inner has the smaller stride).
struct SweepAxes {
    int axis, outer, inner;
};
constexpr std::array<SweepAxes, 3> kSweeps = {{{0, 1, 2}, {1, 0, 2}, {2, 1, 0}}};

struct MeshLists {
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;
};

// Whether e_inner x e_outer points along +axis (the three axes in cyclic order).
bool Cyclic(const SweepAxes& s) {
    return (s.inner + 1) % 3 == s.outer ? (s.outer + 1) % 3 == s.axis : false;
}

void EmitQuad(MeshLists& m, const SweepAxes& s, int plane, int o0, int i0, int h, int w, bool positive,
              uint8_t color, const Vec3& origin, float voxSize) {
    auto corner = [&](int o, int i) {
        Vec3 p;
        p[s.axis] = static_cast<float>(plane);
        p[s.outer] = static_cast<float>(o);
        p[s.inner] = static_cast<float>(i);
        return (origin + p) * voxSize;
    };
    const Vec3 p0 = corner(o0, i0), p1 = corner(o0, i0 + w), p2 = corner(o0 + h, i0 + w),
               p3 = corner(o0 + h, i0);
    Vec3 normal{0};
    normal[s.axis] = positive ? 1.0f : -1.0f;
    const auto g = static_cast<uint32_t>(m.vertices.size());
    // Triangles wind so that (v1 - v0) x (v2 - v0) points out of the solid, as the brick meshes do.
    if (positive == Cyclic(s))
        m.vertices.insert(m.vertices.end(), {p0, p1, p2, p3});
    else
        m.vertices.insert(m.vertices.end(), {p0, p3, p2, p1});
    const float u = PaletteCoord(color);
    for (int k = 0; k < 4; ++k) {
        m.normals.push_back(normal);
        m.uvs.emplace_back(u, u);
    }
    m.indices.insert(m.indices.end(), {g, g + 1, g + 2, g, g + 2, g + 3});
}

// Merges one slice's mask (rows of `inner` cells) into rectangles, clearing it as it goes.
void MergeMask(MeshLists& m, std::vector<uint8_t>& mask, int rows, int cols, const SweepAxes& s, int plane,
               bool positive, const Vec3& origin, float voxSize) {
    for (int o = 0; o < rows; ++o) {
        uint8_t* row = mask.data() + static_cast<size_t>(o) * static_cast<size_t>(cols);
        for (int i = 0; i < cols;) {
            const uint8_t c = row[i];
            if (!c) {
                ++i;
                continue;
            }
            int w = 1;
            while (i + w < cols && row[i + w] == c) ++w;
            int h = 1;
            for (; o + h < rows; ++h) {
                const uint8_t* next = row + static_cast<size_t>(h) * static_cast<size_t>(cols) + i;
                int k = 0;
                while (k < w && next[k] == c) ++k;
                if (k < w) break;
            }
            EmitQuad(m, s, plane, o, i, h, w, positive, c, origin, voxSize);
            for (int r = 0; r < h; ++r)
                std::memset(row + static_cast<size_t>(r) * static_cast<size_t>(cols) + i, 0,
                            static_cast<size_t>(w));
            i += w;
        }
    }
}

}  // namespace

std::shared_ptr<Mesh> MeshHandler::CreateSolidMesh(const BrickGrid& grid, const Vec3Int& origin,
                                                   float voxSize) {
    MeshLists m;
    const Vec3Int e = grid.Extent();
    const uint8_t* cells = grid.Cells().data();
    const std::array<ptrdiff_t, 3> stride = {e.z, static_cast<ptrdiff_t>(e.x) * e.z, 1};
    const Vec3 from(origin);
    if (!grid.Empty()) {
        for (const SweepAxes& s : kSweeps) {
            const int depth = e[s.axis], rows = e[s.outer], cols = e[s.inner];
            std::vector<uint8_t> front(static_cast<size_t>(rows) * static_cast<size_t>(cols));
            std::vector<uint8_t> back(front.size());
            for (int d = 0; d < depth; ++d) {
                const bool hasNext = d + 1 < depth, hasPrev = d > 0;
                for (int o = 0; o < rows; ++o) {
                    const uint8_t* p = cells + d * stride[s.axis] + o * stride[s.outer];
                    uint8_t* f = front.data() + static_cast<size_t>(o) * static_cast<size_t>(cols);
                    uint8_t* b = back.data() + static_cast<size_t>(o) * static_cast<size_t>(cols);
                    const ptrdiff_t step = stride[s.inner], up = stride[s.axis];
                    for (int i = 0; i < cols; ++i, p += step) {
                        const uint8_t c = *p;
                        f[i] = c && !(hasNext && p[up]) ? c : 0;
                        b[i] = c && !(hasPrev && p[-up]) ? c : 0;
                    }
                }
                MergeMask(m, front, rows, cols, s, d + 1, true, from, voxSize);
                MergeMask(m, back, rows, cols, s, d, false, from, voxSize);
            }
        }
    }
    auto mesh = std::make_shared<Mesh>("solid");
    mesh->SetVertices(std::move(m.vertices));
    mesh->SetNormals(std::move(m.normals));
    mesh->SetTriangles(std::move(m.indices));
    mesh->SetUVs(std::move(m.uvs));
    return mesh;
}

}  // namespace vb
