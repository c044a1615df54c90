// The finished form of a building as one mesh: only faces between a filled cell and an empty one, with
// coplanar faces merged greedily into rectangles (widest first, then as tall as the whole width allows):
// faces of one palette index, or, for the baked form, faces of any colours, a rectangle of several taking
// a picture of its cells.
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
    FacePictures* pictures = nullptr;  // merging across colours when set
};

// Whether e_inner x e_outer points along +axis (the three axes in cyclic order).
bool Cyclic(const SweepAxes& s) {
    return (s.inner + 1) % 3 == s.outer ? (s.outer + 1) % 3 == s.axis : false;
}

// A rectangle of h rows by w cells; `picture` is the index of its picture, or -1 when it shows `color`.
void EmitQuad(MeshLists& m, const SweepAxes& s, int plane, int o0, int i0, int h, int w, bool positive,
              uint8_t color, int picture, const Vec3& origin, float voxSize) {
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
    // Triangles wind so that (v1 - v0) x (v2 - v0) points out of the solid, as the brick meshes do. A
    // picture's cells run along the inner axis, its rows along the outer one.
    const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    const std::array<Vec2, 4> cells{Vec2(0, 0), Vec2(fw, 0), Vec2(fw, fh), Vec2(0, fh)};
    const bool forward = positive == Cyclic(s);
    if (forward)
        m.vertices.insert(m.vertices.end(), {p0, p1, p2, p3});
    else
        m.vertices.insert(m.vertices.end(), {p0, p3, p2, p1});
    for (int k = 0; k < 4; ++k) {
        m.normals.push_back(normal);
        if (picture < 0)
            m.uvs.push_back(PaletteCoord(color));
        else
            m.uvs.push_back(cells[static_cast<size_t>(forward || k == 0 ? k : 4 - k)]);
    }
    if (picture >= 0) m.pictures->uses.push_back({g, static_cast<uint32_t>(picture)});
    m.indices.insert(m.indices.end(), {g, g + 1, g + 2, g, g + 2, g + 3});
}

// Across colours: the widest run of faces from (o, i), capped, then as many rows as hold all of it. The
// rectangle's cells become its picture unless they are all one colour.
void MergeAcross(MeshLists& m, const uint8_t* row, int o, int i, int rows, int cols, int& w, int& h,
                 int& picture) {
    const int most = MeshHandler::kMaxPictureCells;
    w = 1;
    while (i + w < cols && w < most && row[i + w]) ++w;
    h = 1;
    for (; o + h < rows && h < most; ++h) {
        const uint8_t* next = row + static_cast<size_t>(h) * static_cast<size_t>(cols) + i;
        int k = 0;
        while (k < w && next[k]) ++k;
        if (k < w) break;
    }
    FacePictures::Picture p{w, h, {}};
    p.colours.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    bool one = true;
    for (int r = 0; r < h; ++r)
        for (int k = 0; k < w; ++k) {
            const uint8_t c =
                row[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(i + k)];
            one = one && c == row[i];
            p.colours.push_back(c);
        }
    picture = -1;
    if (one) return;
    picture = static_cast<int>(m.pictures->pictures.size());
    m.pictures->pictures.push_back(std::move(p));
}

// The first non-zero byte of p[from, to), or `to`; empty stretches are skipped eight bytes at a time.
int NextSet(const uint8_t* p, int from, int to) {
    int i = from;
    for (; i + 8 <= to; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word) break;
    }
    for (; i < to; ++i)
        if (p[i]) return i;
    return to;
}

// Merges one slice's mask (rows of `cols` cells) into rectangles, clearing it as it goes.
void MergeMask(MeshLists& m, std::vector<uint8_t>& mask, int rows, int cols, const SweepAxes& s, int plane,
               bool positive, const Vec3& origin, float voxSize) {
    for (int o = 0; o < rows; ++o) {
        uint8_t* row = mask.data() + static_cast<size_t>(o) * static_cast<size_t>(cols);
        for (int i = NextSet(row, 0, cols); i < cols; i = NextSet(row, i, cols)) {
            const uint8_t c = row[i];
            int w = 1, h = 1, picture = -1;
            if (m.pictures) {
                MergeAcross(m, row, o, i, rows, cols, w, h, picture);
            } else {
                while (i + w < cols && row[i + w] == c) ++w;
                for (; o + h < rows; ++h) {
                    const uint8_t* next = row + static_cast<size_t>(h) * static_cast<size_t>(cols) + i;
                    int k = 0;
                    while (k < w && next[k] == c) ++k;
                    if (k < w) break;
                }
            }
            EmitQuad(m, s, plane, o, i, h, w, positive, c, picture, origin, voxSize);
            for (int r = 0; r < h; ++r)
                std::memset(row + static_cast<size_t>(r) * static_cast<size_t>(cols) + i, 0,
                            static_cast<size_t>(w));
            i += w;
        }
    }
}

// The cells seen as slices along one axis, each slice rows of contiguous cells.
struct SliceView {
    const uint8_t* cells;
    int depth, rows, cols;
    size_t depthStride, rowStride;
};

// Faces of one axis: for every slice, the masks of faces looking forward and backward, then merged.
void SweepAxis(MeshLists& m, const SweepAxes& s, const SliceView& v, const Vec3& origin, float voxSize) {
    const auto cols = static_cast<size_t>(v.cols);
    std::vector<uint8_t> front(static_cast<size_t>(v.rows) * cols), back(front.size()), none(cols, 0);
    for (int d = 0; d < v.depth; ++d) {
        for (int o = 0; o < v.rows; ++o) {
            const uint8_t* p =
                v.cells + static_cast<size_t>(d) * v.depthStride + static_cast<size_t>(o) * v.rowStride;
            const uint8_t* next = d + 1 < v.depth ? p + v.depthStride : none.data();
            const uint8_t* prev = d > 0 ? p - v.depthStride : none.data();
            uint8_t* f = front.data() + static_cast<size_t>(o) * cols;
            uint8_t* b = back.data() + static_cast<size_t>(o) * cols;
            // Branch-free so that it vectorises: a face shows where the neighbour is empty.
            for (size_t i = 0; i < cols; ++i) {
                f[i] = static_cast<uint8_t>(p[i] & -static_cast<int>(next[i] == 0));
                b[i] = static_cast<uint8_t>(p[i] & -static_cast<int>(prev[i] == 0));
            }
        }
        MergeMask(m, front, v.rows, v.cols, s, d + 1, true, origin, voxSize);
        MergeMask(m, back, v.rows, v.cols, s, d, false, origin, voxSize);
    }
}

std::shared_ptr<Mesh> SolidMesh(const BrickGrid& grid, const Vec3Int& origin, float voxSize,
                                FacePictures* pictures) {
    MeshLists m;
    m.pictures = pictures;
    const Vec3Int e = grid.Extent();
    const Vec3 from(origin);
    if (!grid.Empty()) {
        const auto ex = static_cast<size_t>(e.x), ey = static_cast<size_t>(e.y),
                   ez = static_cast<size_t>(e.z);
        const uint8_t* cells = grid.Cells().data();
        // x and y slices read the grid's own rows (along z); z slices read a copy laid out z, y, x.
        std::vector<uint8_t> zyx(grid.CellCount());
        for (size_t y = 0; y < ey; ++y)
            for (size_t x = 0; x < ex; ++x) {
                const uint8_t* row = cells + (y * ex + x) * ez;
                for (size_t z = 0; z < ez; ++z) zyx[(z * ey + y) * ex + x] = row[z];
            }
        SweepAxis(m, kSweeps[0], {cells, e.x, e.y, e.z, ez, ex * ez}, from, voxSize);
        SweepAxis(m, kSweeps[1], {cells, e.y, e.x, e.z, ex * ez, ez}, from, voxSize);
        SweepAxis(m, kSweeps[2], {zyx.data(), e.z, e.y, e.x, ey * ex, ex}, from, voxSize);
    }
    auto mesh = std::make_shared<Mesh>("solid");
    mesh->SetVertices(std::move(m.vertices));
    mesh->SetNormals(std::move(m.normals));
    mesh->SetTriangles(std::move(m.indices));
    mesh->SetUVs(std::move(m.uvs));
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> MeshHandler::CreateSolidMesh(const BrickGrid& grid, const Vec3Int& origin,
                                                   float voxSize) {
    return SolidMesh(grid, origin, voxSize, nullptr);
}

std::shared_ptr<Mesh> MeshHandler::CreateSolidMesh(const BrickGrid& grid, const Vec3Int& origin,
                                                   float voxSize, FacePictures& pictures) {
    return SolidMesh(grid, origin, voxSize, &pictures);
}

}  // namespace vb
