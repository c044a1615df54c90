/*
 * Checks the .glb writer and reader against each other, and the reader against files built by
 * hand. SmallSolid goes through WriteGlbMesh and ReadGlbMesh and must come back equal.
 * TriangleJson and TriangleBin give the two chunks that Glb joins into a one-triangle file without
 * the writer's help, so the reader is not tested on its partner's output alone. The refused files
 * are damaged forms of that triangle or other JSON passed to Glb.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "gltf/GlbMesh.h"

namespace vb {
namespace {

// Two quads of a small box face, as the bake writes them: positions, normals, palette coordinates.
std::shared_ptr<Mesh> SmallSolid() {
    auto mesh = std::make_shared<Mesh>("small");
    mesh->SetVertices(
        {{0, 0, 0}, {1, 0, 0}, {1, 0.5f, 0}, {0, 0.5f, 0}, {1, 0, 0}, {1, 0, 1.5f}, {1, 0.5f, 1.5f}});
    // Vertices 1 and 4 share a position but have different normals, so they are stored apart.
    mesh->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    mesh->SetUVs({{0.01f, 0.5f},
                  {0.01f, 0.5f},
                  {0.01f, 0.5f},
                  {0.01f, 0.5f},
                  {0.03f, 0.5f},
                  {0.03f, 0.5f},
                  {0.03f, 0.5f}});
    // Wound so that each cross product points along the stored normal: 0, 2, 1 gives -z and 4, 6,
    // 5 gives +x.
    mesh->SetTriangles({0, 2, 1, 0, 3, 2, 4, 6, 5});
    return mesh;
}

// Low byte first on any host, as .glb files need: 2 becomes 02 00 00 00.
void PutU32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A .glb of the given JSON chunk and binary chunk, laid out as written here.
std::vector<uint8_t> Glb(std::string json, const std::vector<uint8_t>& bin) {
    while (json.size() % 4) json += ' ';
    std::vector<uint8_t> b;
    PutU32(b, 0x46546C67);
    PutU32(b, 2);
    // A header of 12 bytes, then 8 bytes before each chunk. The JSON is already padded here, so
    // its spaces count; bin is taken as it is, so callers pass a multiple of four.
    PutU32(b, static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    PutU32(b, static_cast<uint32_t>(json.size()));
    PutU32(b, 0x4E4F534A);
    b.insert(b.end(), json.begin(), json.end());
    PutU32(b, static_cast<uint32_t>(bin.size()));
    PutU32(b, 0x004E4942);
    b.insert(b.end(), bin.begin(), bin.end());
    return b;
}

// One triangle: three positions (36 bytes), then three 16-bit indices (6 bytes, padded to 8).
std::vector<uint8_t> TriangleBin(uint16_t lastIndex) {
    std::vector<uint8_t> bin;
    const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    for (float f : p) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        PutU32(bin, bits);
    }
    for (uint16_t i : {uint16_t{0}, uint16_t{1}, lastIndex}) {
        bin.push_back(static_cast<uint8_t>(i));
        bin.push_back(static_cast<uint8_t>(i >> 8));
    }
    // 36 + 6 = 42 bytes, so two zeros fill up to the 44 that the JSON gives as the buffer's
    // length.
    bin.resize(44, 0);
    return bin;
}

// Both arguments are raw JSON members pasted into place, so a test can spoil one field and keep
// the rest. A replacement must bring its own count or byteLength, as nothing else supplies them
// for the positions.
std::string TriangleJson(const std::string& positionAccessor = R"("count": 3)",
                         const std::string& positionView = R"("byteLength": 36)") {
    return R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "type": "VEC3", )" +
           positionAccessor + R"(},
                    {"bufferView": 1, "componentType": 5123, "type": "SCALAR", "count": 3}],
      "bufferViews": [{"buffer": 0, )" +
           positionView + R"(}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
      "buffers": [{"byteLength": 44}]})";
}

TEST(GlbMesh, AWrittenMeshReadsBackEqual) {
    const auto mesh = SmallSolid();
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 1, 2, 3};
    std::string why;
    const auto bytes = WriteGlbMesh(*mesh, "small", png, &why);
    ASSERT_TRUE(bytes) << why;
    EXPECT_EQ(bytes->size() % 4, 0u);
    const auto back = ReadGlbMesh(*bytes, "Meshes/small", &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->Vertices(), mesh->Vertices());
    EXPECT_EQ(back->Normals(), mesh->Normals());
    EXPECT_EQ(back->UVs(), mesh->UVs());
    EXPECT_EQ(back->Indices(), mesh->Indices());
    EXPECT_EQ(WriteGlbMesh(*mesh, "small", png, &why), bytes);
    EXPECT_FALSE(WriteGlbMesh(Mesh(), "empty", {}, &why));
}

TEST(GlbMesh, AForeignTriangleListReads) {
    std::string why;
    const auto mesh = ReadGlbMesh(Glb(TriangleJson(), TriangleBin(2)), "tri", &why);
    ASSERT_TRUE(mesh) << why;
    EXPECT_EQ(mesh->VertexCount(), 3u);
    EXPECT_EQ(mesh->Indices(), (std::vector<uint32_t>{0, 1, 2}));
}

TEST(GlbMesh, BrokenFilesAreRefusedWithTheReason) {
    const auto good = Glb(TriangleJson(), TriangleBin(2));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // cut(10) ends inside the 12-byte header; dropping the last 4 bytes leaves the header's total
    // 4 too large.
    auto cut = [&](size_t n) {
        return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n));
    };
    // Byte 13 is the second lowest of the JSON length, so 0x40 there makes it at least 16384, far
    // beyond this file.
    auto patched = [&](size_t at, uint8_t v) {
        auto b = good;
        b[at] = v;
        return b;
    };
    // Index 3 is the first past vertices 0 to 2. A count of 4 needs 4 * 12 = 48 bytes from a view
    // of 36. 4294967297 is 2^32 + 1, which would pass as 1 if it were cut to 32 bits.
    const Case cases[] = {
        {"too short", cut(10), "shorter than"},
        {"wrong magic", patched(0, 'x'), "magic"},
        {"a file shorter than its header says", cut(good.size() - 4), "the header says"},
        {"a JSON chunk past the end", patched(13, 0x40), "JSON chunk runs past"},
        {"an index past the vertices", Glb(TriangleJson(), TriangleBin(3)), "points past the vertices"},
        {"an accessor past its view", Glb(TriangleJson(R"("count": 4)"), TriangleBin(2)),
         "past its buffer view"},
        {"a view past the binary chunk",
         Glb(TriangleJson(R"("count": 3)", R"("byteLength": 400)"), TriangleBin(2)), "past the binary chunk"},
        {"a huge count", Glb(TriangleJson(R"("count": 4294967297)"), TriangleBin(2)), "count out of range"},
        {"a negative offset", Glb(TriangleJson(R"("count": 3, "byteOffset": -8)"), TriangleBin(2)),
         "malformed"},
        {"a missing accessor", Glb(R"({"meshes": [{"primitives": [{"attributes": {"POSITION": 7}}]}]})", {}),
         "accessor 7 does not exist"},
        {"no mesh", Glb(R"({"asset": {}})", {}), "no mesh primitive"},
        {"not JSON", Glb("{nope", {}), "not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(ReadGlbMesh(c.bytes, "bad", &why));
        // Matching the text keeps a file refused for some other reason from passing.
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace vb
