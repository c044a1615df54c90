/*
 * Checks how a mesh keeps its vertices, per-vertex lists, indices and version consistent through
 * changes. Most tests start from the same four-vertex quad, apply a change and look at what was
 * kept, dropped or refused. A refused change must leave both the data and the version alone.
 */
#include <gtest/gtest.h>

#include "log/Log.h"
#include "render/Mesh.h"

namespace vb {
namespace {

// A unit square at z = 0, made of two triangles that share the edge from vertex 0 to vertex 2.
Mesh Quad() {
    Mesh m("quad");
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    m.SetTriangles({0, 1, 2, 0, 2, 3});
    return m;
}

TEST(MeshTest, SubMeshesKeepTheirOwnIndicesWhenOneIsReplaced) {
    Mesh m = Quad();
    ASSERT_TRUE(m.SetTriangles({0, 1, 3}, 1));
    ASSERT_TRUE(m.SetTriangles({1, 2, 3, 3, 2, 1, 0, 0, 0}, 0));  // grows the first one
    EXPECT_EQ(m.SubMeshCount(), 2);
    EXPECT_EQ(m.GetTriangles(0), (std::vector<uint32_t>{1, 2, 3, 3, 2, 1, 0, 0, 0}));
    EXPECT_EQ(m.GetTriangles(1), (std::vector<uint32_t>{0, 1, 3}));
    // The submeshes lie one after the other in a single index list, so growing the first from 6 to
    // 9 indices moves the start of the second to 9.
    EXPECT_EQ(m.SubMeshes()[1].indexStart, 9u);
    EXPECT_EQ(m.Indices().size(), 12u);
}

TEST(MeshTest, RefusesIndicesThatWouldReadPastTheVertices) {
    struct Case {
        std::vector<uint32_t> indices;
        int subMesh;
    };
    // In turn: an index one past the last vertex, a count that is no multiple of three, and two
    // submesh numbers out of range.
    const Case cases[] = {{{0, 1, 4}, 0}, {{0, 1}, 0}, {{0, 1, 2}, -1}, {{0, 1, 2}, 1000}};
    for (const Case& c : cases) {
        Mesh m = Quad();
        LogCapture log;
        const uint64_t version = m.Version();
        EXPECT_FALSE(m.SetTriangles(c.indices, c.subMesh));
        EXPECT_EQ(m.GetTriangles(0), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
        EXPECT_EQ(m.Version(), version);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

TEST(MeshTest, FewerVerticesDropTheListsThatNoLongerFit) {
    Mesh m = Quad();
    m.SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m.SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 3, 0}});
    // Four UVs no longer match three vertices.
    EXPECT_TRUE(m.UVs().empty());
    EXPECT_TRUE(m.Indices().empty());  // index 3 would now be out of range
    EXPECT_EQ(m.GetBounds().Max(), Vec3(2, 3, 0));
}

TEST(MeshTest, EveryChangeBumpsTheVersionSoTheBackendUploadsAgain) {
    Mesh m = Quad();
    uint64_t v = m.Version();
    m.SetNormals(std::vector<Vec3>(4, kVec3Up));
    EXPECT_GT(m.Version(), v);
    v = m.Version();
    m.SetColors(std::vector<Rgba>(3));  // wrong count: refused, no change
    EXPECT_EQ(m.Version(), v);
    m.RecalculateNormals();
    EXPECT_GT(m.Version(), v);
    // The quad winds clockwise seen from -z, so its face looks at -z.
    EXPECT_NEAR(m.Normals()[0].z, -1.0f, 1e-6f);
}

}  // namespace
}  // namespace vb
