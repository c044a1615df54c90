/*
 * Checks the meshes that MeshHandler builds, from a list of bricks through CreateMesh and from a
 * filled grid through CreateSolidMesh, with and without pictures for faces of several colours.
 * Small shapes are compared with vertex counts and bounds worked out by hand. A seeded random grid
 * is compared with a brute-force count of its exposed cell faces. The tests on that grid step
 * through the vertices four at a time, so they rely on each quad owning four consecutive vertices,
 * with its two edges running from the first to the second and to the fourth.
 */
#include <gtest/gtest.h>

#include <random>

#include "voxel/MeshHandler.h"

namespace vb {
namespace {

// The position is the centre of the brick: with size 0.5, a brick at x = 1 spans 0.75 to 1.25.
VoxUnit Brick(int color, float x, float y, float z) {
    return {color, {x, y, z}};
}

// Every triangle winds so that (v1 - v0) x (v2 - v0) points along the vertex normal.
void ExpectOutwardWinding(const Mesh& m) {
    const auto& v = m.Vertices();
    const auto& idx = m.Indices();
    // Adding 2 to t instead of subtracting it from the unsigned size keeps an empty index list
    // from wrapping around; such a mesh passes without a check. A failed ASSERT leaves only this
    // helper, so the calling test goes on.
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vec3 n = glm::cross(v[idx[t + 1]] - v[idx[t]], v[idx[t + 2]] - v[idx[t]]);
        ASSERT_GT(glm::dot(n, m.Normals()[idx[t]]), 0.0f) << "triangle " << t / 3;
    }
}

TEST(BrickMesh, OneBrickIsAnOpenBottomedBox) {
    const auto mesh = MeshHandler::CreateMesh(std::vector<VoxUnit>{Brick(9, 1, 2, 3)}, 0.5f);
    ASSERT_TRUE(mesh);
    // Five faces of four vertices make 20, and five faces of two triangles make 30 indices. The
    // bottom face is the one left out, which the check on downward normals confirms.
    EXPECT_EQ(mesh->VertexCount(), 20u);
    EXPECT_EQ(mesh->Indices().size(), 30u);
    for (const Vec3& n : mesh->Normals()) EXPECT_NE(n, Vec3(0, -1, 0));
    for (const Vec2& uv : mesh->UVs()) EXPECT_EQ(uv, Vec2(8.0f / 255, 0));  // index 9 in the palette row
    EXPECT_EQ(mesh->GetBounds().Min(), Vec3(0.75f, 1.75f, 2.75f));
    EXPECT_EQ(mesh->GetBounds().Max(), Vec3(1.25f, 2.25f, 3.25f));
    ExpectOutwardWinding(*mesh);
    // No bricks give a null mesh here, whereas CreateSolidMesh answers an empty grid with a mesh
    // of no vertices.
    EXPECT_FALSE(MeshHandler::CreateMesh({}, 0.5f));
}

TEST(BrickMesh, RunsAlongZMergeUntilAGapOrAColourChange) {
    struct Case {
        const char* name;
        std::vector<VoxUnit> bricks;
        size_t boxes;
    };
    // Bricks are 0.5 wide, so neighbours in a row differ by 0.5 in z. In the second case the cell
    // at 0.5 is missing, which leaves one box at 0 and another over 1 and 1.5. In the last case z
    // goes on but x changes, so nothing merges.
    const std::vector<Case> cases = {
        {"a row of three", {Brick(2, 0, 0, 0), Brick(2, 0, 0, 0.5f), Brick(2, 0, 0, 1)}, 1},
        {"a gap of one cell", {Brick(2, 0, 0, 0), Brick(2, 0, 0, 1), Brick(2, 0, 0, 1.5f)}, 2},
        {"a colour change", {Brick(2, 0, 0, 0), Brick(3, 0, 0, 0.5f), Brick(3, 0, 0, 1)}, 2},
        {"another row", {Brick(2, 0, 0, 0), Brick(2, 0.5f, 0, 0.5f)}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = MeshHandler::CreateMesh(c.bricks, 0.5f);
        EXPECT_EQ(mesh->VertexCount(), 20 * c.boxes);
        EXPECT_EQ(mesh->Indices().size(), 30 * c.boxes);
    }
    const auto row = MeshHandler::CreateMesh(cases[0].bricks, 0.5f);
    // The centres run from 0 to 1 along z, and half a brick is added at each end: -0.25 to 1.25.
    EXPECT_EQ(row->GetBounds().Min(), Vec3(-0.25f, -0.25f, -0.25f));
    EXPECT_EQ(row->GetBounds().Max(), Vec3(0.25f, 0.25f, 1.25f));
}

BrickGrid Filled(Vec3Int extent, uint8_t color) {
    BrickGrid g;
    g.Reset(extent);
    for (int x = 0; x < extent.x; ++x)
        for (int y = 0; y < extent.y; ++y)
            for (int z = 0; z < extent.z; ++z) g.Set(x, y, z, color);
    return g;
}

TEST(SolidMesh, HiddenFacesGoAndFacesOfOneColourMerge) {
    EXPECT_EQ(MeshHandler::CreateSolidMesh(Filled({1, 1, 1}, 4), {0, 0, 0}, 1)->VertexCount(), 24u);
    // Each side of the block merges into a single quad, so 3 x 4 x 5 cells cost the same six
    // quads, 24 vertices, as one cell.
    EXPECT_EQ(MeshHandler::CreateSolidMesh(Filled({3, 4, 5}, 4), {0, 0, 0}, 1)->VertexCount(), 24u);
    BrickGrid two = Filled({2, 1, 1}, 4);
    two.Set(1, 0, 0, 5);
    // The two touching faces are hidden, and the faces lying side by side stay apart because their
    // colours differ: 2 x 5 quads x 4 vertices = 40.
    EXPECT_EQ(MeshHandler::CreateSolidMesh(two, {0, 0, 0}, 1)->VertexCount(), 40u);  // 5 faces each
    const auto placed = MeshHandler::CreateSolidMesh(Filled({2, 3, 4}, 4), {10, 0, -2}, 0.5f);
    // The offset counts cells and is scaled with them: (10, 0, -2) x 0.5 = (5, 0, -1). The extent
    // (2, 3, 4) x 0.5 then adds (1, 1.5, 2) to reach the upper corner.
    EXPECT_EQ(placed->GetBounds().Min(), Vec3(5, 0, -1));
    EXPECT_EQ(placed->GetBounds().Max(), Vec3(6, 1.5f, 1));
    EXPECT_EQ(MeshHandler::CreateSolidMesh(BrickGrid{}, {0, 0, 0}, 1)->VertexCount(), 0u);
}

// A grid of holes and three colours.
BrickGrid Speckled() {
    // The standard fixes the output of mt19937 for a given seed, and plain remainders avoid the
    // library-dependent distributions, so the grid is the same on each run.
    std::mt19937 rng(7);
    BrickGrid g;
    g.Reset({9, 7, 11});
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 7; ++y)
            for (int z = 0; z < 11; ++z)
                if (rng() % 3) g.Set(x, y, z, static_cast<uint8_t>(1 + rng() % 3));
    return g;
}

// How many cell faces lie between a filled cell and an empty one (or the outside).
double ExposedFaces(const BrickGrid& g) {
    auto filled = [&](int x, int y, int z) { return g.Contains(x, y, z) && g.At(x, y, z); };
    double exposed = 0;
    const int d[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const Vec3Int e = g.Extent();
    // Contains is asked before At, so a neighbour outside the grid counts as empty and faces on
    // the border are counted as exposed.
    for (int x = 0; x < e.x; ++x)
        for (int y = 0; y < e.y; ++y)
            for (int z = 0; z < e.z; ++z)
                for (const auto& s : d) exposed += filled(x, y, z) && !filled(x + s[0], y + s[1], z + s[2]);
    return exposed;
}

TEST(SolidMesh, QuadsCoverExactlyTheExposedFacesInTheirColour) {
    const BrickGrid g = Speckled();
    auto filled = [&](int x, int y, int z) { return g.Contains(x, y, z) && g.At(x, y, z); };
    const double exposed = ExposedFaces(g);
    const auto mesh = MeshHandler::CreateSolidMesh(g, {0, 0, 0}, 1);
    ExpectOutwardWinding(*mesh);
    double area = 0;
    const auto& v = mesh->Vertices();
    for (size_t q = 0; q < v.size(); q += 4) {
        // Cells have size 1, so the area of a quad equals the number of cell faces it covers, and
        // the sum can be compared with the count.
        area += glm::length(glm::cross(v[q + 1] - v[q], v[q + 3] - v[q]));
        // A quad lies against cells of its own colour: the cell behind its centre has that colour.
        const Vec3 centre = (v[q] + v[q + 2]) * 0.5f - mesh->Normals()[q] * 0.5f;
        // For an even width the centre lies on a cell border: a top quad over x 0..2, y = 1, z
        // 0..1 gives (1, 0.5, 0.5), hence cell (1, 0, 0). Either neighbour would do, since the
        // quad has one colour.
        const Vec3Int cell(glm::floor(centre));
        ASSERT_TRUE(filled(cell.x, cell.y, cell.z));
        EXPECT_EQ(PaletteCoord(g.At(cell.x, cell.y, cell.z)), mesh->UVs()[q]);
    }
    EXPECT_DOUBLE_EQ(area, exposed);
    EXPECT_LT(v.size() / 4, static_cast<size_t>(exposed));
}

// Merged across colours, every cell of every quad still shows the colour of the cell behind it: through
// the palette row for a quad of one colour, through its picture (texture coordinates in picture cells)
// for one of several. And the quads are fewer.
TEST(SolidMesh, FacesOfSeveralColoursMergeAndTheirPicturesHoldEachCellsColour) {
    const BrickGrid g = Speckled();
    FacePictures pictures;
    const auto mesh = MeshHandler::CreateSolidMesh(g, {0, 0, 0}, 1, pictures);
    ExpectOutwardWinding(*mesh);
    // One entry for each quad; -1 marks a quad coloured through the palette row, which has no
    // entry in uses.
    std::vector<int> pictureOf(mesh->VertexCount() / 4, -1);
    for (const FacePictures::Use& use : pictures.uses)
        pictureOf[use.firstVertex / 4] = static_cast<int>(use.picture);
    const auto& v = mesh->Vertices();
    const auto& uv = mesh->UVs();
    double area = 0;
    size_t cells = 0;
    for (size_t q = 0; q < v.size(); q += 4) {
        const Vec3 across = v[q + 1] - v[q], up = v[q + 3] - v[q];
        const int na = static_cast<int>(glm::length(across)), nu = static_cast<int>(glm::length(up));
        area += na * nu;
        for (int a = 0; a < na; ++a)
            for (int b = 0; b < nu; ++b) {
                // The middle of cell (a, b) as a fraction of the two edges: with na = 4 and a = 1,
                // s = 1.5 / 4 = 0.375. Sampling middles keeps the floor and the cast below away
                // from cell borders.
                const float s = (a + 0.5f) / static_cast<float>(na), t = (b + 0.5f) / static_cast<float>(nu);
                const Vec3 centre = v[q] + s * across + t * up - mesh->Normals()[q] * 0.5f;
                const Vec3Int cell(glm::floor(centre));
                ASSERT_TRUE(g.Contains(cell.x, cell.y, cell.z) && g.At(cell.x, cell.y, cell.z));
                const uint8_t wanted = g.At(cell.x, cell.y, cell.z);
                const int p = pictureOf[q / 4];
                if (p < 0) {
                    EXPECT_EQ(uv[q], PaletteCoord(wanted));
                    continue;
                }
                // The same fractions are applied to the quad's own texture corners, so the check
                // holds whichever way the picture is turned on the quad.
                const Vec2 at = uv[q] + s * (uv[q + 1] - uv[q]) + t * (uv[q + 3] - uv[q]);
                const FacePictures::Picture& pic = pictures.pictures[static_cast<size_t>(p)];
                ASSERT_LT(at.x, static_cast<float>(pic.width));
                ASSERT_LT(at.y, static_cast<float>(pic.height));
                EXPECT_EQ(pic.colours[static_cast<size_t>(at.y) * static_cast<size_t>(pic.width) +
                                      static_cast<size_t>(at.x)],
                          wanted);
                ++cells;
            }
    }
    EXPECT_DOUBLE_EQ(area, ExposedFaces(g));
    // Without this, a mesh with no pictures at all would pass and the picture branch would go
    // untested.
    EXPECT_GT(cells, 0u);
    EXPECT_LT(v.size(), MeshHandler::CreateSolidMesh(g, {0, 0, 0}, 1)->VertexCount());
}

}  // namespace
}  // namespace vb
