/*
 * Checks ReadVox and WriteVox on byte images put together with the helpers from VoxFixture.h.
 * Files that must load are compared with the expected models, palette and scene graph. A table of
 * files that must be refused gives for each the chunk and a part of the message, and the test also
 * finds the offset of that chunk in the bytes on its own. The writer is checked through the
 * reader, by writing a file, reading it back and comparing the two.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "VoxFixture.h"
#include "vox/VoxReader.h"
#include "vox/VoxWriter.h"

namespace vb {
namespace {

using namespace vb::test;

// Offset of the first chunk with this id after the file header.
size_t Find(const Bytes& b, const char* id) {
    // The search starts after the magic and the version, so b needs at least 8 bytes. It compares
    // plain bytes without following the chunks, and gives b.size() when the id does not occur.
    auto it = std::search(b.begin() + 8, b.end(), id, id + 4);
    return static_cast<size_t>(it - b.begin());
}

// The second voxel sits in the far corner, the highest position a 2 x 3 x 4 model allows.
const Bytes kModel = Cat({Size(2, 3, 4), Xyzi({{0, 0, 0, 1}, {1, 2, 3, 200}})});

TEST(VoxReader, ReadsModelsWithTheDefaultPaletteWhenThereIsNone) {
    VoxError err;
    const auto f = ReadVox(File(kModel), err);
    ASSERT_TRUE(f) << err.Text();
    ASSERT_EQ(f->models.size(), 1u);
    EXPECT_EQ(f->models[0].sizeX, 2);
    EXPECT_EQ(f->models[0].sizeZ, 4);
    EXPECT_EQ(f->models[0].voxels[1], (VoxVoxel{1, 2, 3, 200}));
    EXPECT_FALSE(f->palette.fromFile);
    EXPECT_FALSE(f->HasSceneGraph());
    // The editor's default: white first, the colour cube, then the red, green, blue and grey ramps.
    EXPECT_EQ(f->palette.Color(1), 0xffffffffu);
    EXPECT_EQ(f->palette.Color(2), 0xffccffffu);
    EXPECT_EQ(f->palette.Color(215), 0xff330000u);
    // The colour cube ends at index 215 and the ramps start here. Red is the lowest byte and alpha
    // the highest.
    EXPECT_EQ(f->palette.Color(216), 0xff0000eeu);
    EXPECT_EQ(f->palette.Color(255), 0xff111111u);
    EXPECT_EQ(f->palette.Color(0), 0u);
}

TEST(VoxReader, PaletteEntryIsTheColourOfTheNextIndexAndUnknownChunksAreSkipped) {
    Bytes rgba;
    // Entry i has red = i, so a palette read one place off shows up at once.
    for (int i = 0; i < 256; ++i) rgba.insert(rgba.end(), {static_cast<uint8_t>(i), 0, 0, 255});
    Bytes imap;
    // The map runs backwards, so its first entry, 255, differs from that of an identity map.
    for (int i = 0; i < 256; ++i) imap.push_back(static_cast<uint8_t>(255 - i));
    // Materials and render settings are dictionaries the game never reads: garbage inside is fine.
    const Bytes junk = Chunk("MATL", Ints({1, 999999, -7}));
    // An unknown chunk with a child of its own: skipping it must count both lengths, or the IMAP
    // chunk after it would be read from the wrong place.
    const Bytes nested = Chunk("rOBJ", Ints({5}), Chunk("XXXX", Ints({1, 2})));
    VoxError err;
    const auto f =
        ReadVox(File(Cat({kModel, junk, Chunk("RGBA", rgba), nested, Chunk("IMAP", imap)}), 200), err);
    ASSERT_TRUE(f) << err.Text();
    EXPECT_EQ(f->version, 200);
    EXPECT_TRUE(f->palette.fromFile);
    EXPECT_EQ(f->palette.Color(1), 0xff000000u);
    // Index 7 takes entry 6, whose red value is 6.
    EXPECT_EQ(f->palette.Color(7), 0xff000006u);
    ASSERT_TRUE(f->imap);
    EXPECT_EQ((*f->imap)[0], 255);
}

TEST(VoxReader, ReadsTheSceneGraph) {
    const Bytes scene =
        Cat({kModel, Trn(0, 1, {}, {{"_name", "root"}}), Grp(1, {2}),
             Trn(2, 3, {{"_r", "20"}, {"_t", "-3 4 5"}, {"_f", "0"}}, {{"_hidden", "1"}}, 0), Shp(3, 0),
             Chunk("LAYR", Cat({Ints({0}), Dict({{"_name", "walls"}, {"_hidden", "1"}}), Ints({-1})}))});
    VoxError err;
    const auto f = ReadVox(File(scene), err);
    ASSERT_TRUE(f) << err.Text();
    ASSERT_EQ(f->nodes.size(), 4u);
    EXPECT_EQ(f->nodes[0].name, "root");
    // The position in nodes is the node id: root transform 0, group 1, transform 2 and shape 3.
    EXPECT_EQ(f->nodes[1].children, std::vector<int>{2});
    const VoxNode& t = f->nodes[2];
    EXPECT_TRUE(t.hidden);
    EXPECT_EQ(t.layerId, 0);
    ASSERT_EQ(t.frames.size(), 1u);
    // 20 is 4 + 16. Bits 0 and 1 give column 0 for the first row, bits 2 and 3 give column 1 for
    // the second, and bit 4 makes the first row negative.
    EXPECT_EQ(t.frames[0].rotation, 20);
    EXPECT_EQ(t.frames[0].tx, -3);
    EXPECT_EQ(t.frames[0].tz, 5);
    EXPECT_EQ(f->nodes[3].models[0].modelId, 0);
    ASSERT_EQ(f->layers.size(), 1u);
    EXPECT_TRUE(f->layers[0].hidden);
    const Bytes bytes = File(scene);
    // The offsets are indexed by node id and count from the start of the file, pointing at the
    // chunk's id.
    EXPECT_EQ(f->nodeOffsets[0], Find(bytes, "nTRN"));
    EXPECT_EQ(f->nodeOffsets[1], Find(bytes, "nGRP"));
}

TEST(VoxReader, RotationBytesAreSignedPermutations) {
    int valid = 0;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        VoxRotation r;
        if (!DecodeVoxRotation(static_cast<uint8_t>(b), r)) continue;
        ++valid;
        // Encoding must give back the same byte, so no two accepted bytes can decode to the same
        // rotation.
        EXPECT_EQ(EncodeVoxRotation(r), b);
    }
    EXPECT_EQ(valid, 48);  // 6 permutations x 8 sign patterns
}

// A chunk named "file" means that the error belongs to the file as a whole; no chunk offset is
// compared then.
struct Hostile {
    const char* name;
    Bytes bytes;
    const char* chunk;
    const char* what;  // a fragment of the message
    int nth = 0;       // the chunk named is the nth of its kind
};

// Offset of the nth chunk with this id.
size_t FindNth(const Bytes& b, const char* id, int nth) {
    size_t at = Find(b, id);
    // Each further search starts four bytes past the last hit, or it would find the same id again.
    for (int i = 0; i < nth; ++i)
        at = static_cast<size_t>(
            std::search(b.begin() + static_cast<ptrdiff_t>(at) + 4, b.end(), id, id + 4) - b.begin());
    return at;
}

Bytes Truncated(Bytes b, size_t cut) {
    // The cut must not be larger than the file.
    b.erase(b.end() - static_cast<ptrdiff_t>(cut), b.end());
    return b;
}

// Three nodes making a scene with one shape, given the transform's frame or attributes.
Bytes OneShape(const std::vector<std::pair<std::string, std::string>>& frame,
               const std::vector<std::pair<std::string, std::string>>& attrs = {}) {
    return File(Cat({kModel, Trn(0, 1, frame, attrs), Shp(1, 0)}));
}

std::vector<Hostile> HostileCases() {
    // All 300 pairs are really there and the rest of the node is complete, so it is the number of
    // pairs that gets refused and not missing data.
    Bytes manyPairs = Ints({0});
    Put(manyPairs, 300);
    for (int i = 0; i < 300; ++i) {
        Put(manyPairs, std::string("a"));
        Put(manyPairs, std::string("b"));
    }
    manyPairs = Cat({manyPairs, Ints({1, -1, -1, 1}), Dict({})});
    // The XYZI header announces 1000 bytes of content, but only 8 follow: a count of 1 and one
    // voxel.
    Bytes pastEnd = Cat({Size(2, 2, 2), Bytes{'X', 'Y', 'Z', 'I'}, Ints({1000, 0, 1}), Bytes{0, 0, 0, 1}});
    // One pair whose key has length -4. The zeros after it keep the chunk from simply running out
    // of bytes.
    Bytes negativeString = Cat({Ints({0}), Ints({1, -4, 0, 0, 0})});
    // Rotation 5 is binary 0101 and names column 1 for both rows; 3 names a fourth column, which
    // does not exist; 132 is the identity 4 with bit 7 set. A count of 100 voxels needs 400 bytes
    // where 4 are left. In a model 3 deep the y of a voxel ends at 2, so y = 3 is outside. A
    // palette is exactly 256 x 4 = 1024 bytes, so both 1020 and 1028 are refused.
    return {
        {"not a vox file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}, "file", "magic"},
        {"unknown version", File(kModel, 151), "file", "version 151"},
        {"truncated file", Truncated(File(kModel), 3), "MAIN", "truncated"},
        {"chunk runs past the end", File(pastEnd), "XYZI", "only"},
        {"XYZI count larger than its chunk",
         File(Cat({Size(2, 2, 2), Chunk("XYZI", Ints({100, 0x01000000}))})), "XYZI", "voxel count 100"},
        {"negative voxel count", File(Cat({Size(2, 2, 2), Chunk("XYZI", Ints({-1}))})), "XYZI", "negative"},
        {"voxel outside its model", File(Cat({Size(2, 3, 4), Xyzi({{1, 2, 3, 1}, {1, 3, 0, 1}})})), "XYZI",
         "voxel 1"},
        {"size 0", File(Cat({Size(0, 3, 4), Xyzi({})})), "SIZE", "outside 1..256"},
        {"size over 256", File(Cat({Size(4, 257, 4), Xyzi({})})), "SIZE", "outside 1..256"},
        {"XYZI without SIZE", File(Xyzi({{0, 0, 0, 1}})), "XYZI", "without a SIZE"},
        {"SIZE without XYZI", File(Size(2, 2, 2)), "SIZE", "without its XYZI"},
        {"no model at all", File(Chunk("RGBA", Bytes(1024, 0))), "file", "no model"},
        {"short palette", File(Cat({kModel, Chunk("RGBA", Bytes(1020, 7))})), "RGBA", "1020 bytes"},
        {"long palette", File(Cat({kModel, Chunk("RGBA", Bytes(1028, 7))})), "RGBA", "1028 bytes"},
        {"short palette order map", File(Cat({kModel, Chunk("IMAP", Ints({0, 1, 2}))})), "IMAP", "12 bytes"},
        {"PACK counts other models", File(Cat({Chunk("PACK", Ints({3})), kModel})), "PACK", "says 3 models"},
        {"rotation with a repeated column", OneShape({{"_r", "5"}}), "nTRN", "_r is \"5\""},
        {"rotation with an unused column", OneShape({{"_r", "3"}}), "nTRN", "_r is \"3\""},
        {"rotation past seven bits", OneShape({{"_r", "132"}}), "nTRN", "_r is \"132\""},
        {"rotation that is no number", OneShape({{"_r", "4x"}}), "nTRN", "_r is"},
        {"translation that is no triple", OneShape({{"_t", "1 2"}}), "nTRN", "_t is"},
        {"translation out of range", OneShape({{"_t", "1 2 99999999"}}), "nTRN", "_t is"},
        {"hidden flag neither 0 nor 1", OneShape({}, {{"_hidden", "yes"}}), "nTRN", "_hidden"},
        {"huge node id", File(Cat({kModel, Trn(2147483647, 1), Shp(1, 0)})), "nTRN", "outside 0..1"},
        {"negative node id", File(Cat({kModel, Trn(0, 1), Shp(-5, 0)})), "nSHP", "node id -5"},
        {"duplicate node id", File(Cat({kModel, Trn(0, 1), Shp(0, 0)})), "nSHP", "second time"},
        {"child id out of range", File(Cat({kModel, Trn(0, 99999), Shp(1, 0)})), "nTRN",
         "refers to node 99999"},
        {"child of the wrong kind", File(Cat({kModel, Trn(0, 1), Trn(1, 0)})), "nTRN", "wrong kind"},
        {"cycle through the root", File(Cat({kModel, Trn(0, 1), Grp(1, {0})})), "nGRP", "own ancestors"},
        {"group that holds itself", File(Cat({kModel, Trn(0, 1), Grp(1, {2}), Trn(2, 1)})), "nTRN",
         "node 2 refers to node 1, one of its own ancestors", 1},
        {"detached cycle", File(Cat({kModel, Trn(0, 1), Shp(1, 0), Trn(2, 3), Grp(3, {2})})), "nTRN",
         "cannot be reached", 1},
        {"shape of a missing model", File(Cat({kModel, Trn(0, 1), Shp(1, 5)})), "nSHP", "model 5"},
        {"root that is no transform", File(Cat({kModel, Shp(0, 0)})), "nSHP", "root"},
        {"dictionary with too many pairs", File(Cat({kModel, Chunk("nTRN", manyPairs), Shp(1, 0)})), "nTRN",
         "pair count 300"},
        {"dictionary larger than its chunk", File(Cat({kModel, Chunk("nTRN", Ints({0, 200}))})), "nTRN",
         "needs at least"},
        {"string with a negative length", File(Cat({kModel, Chunk("nTRN", negativeString)})), "nTRN",
         "negative length"},
        {"frame count larger than its chunk",
         File(Cat({kModel, Chunk("nTRN", Cat({Ints({0}), Dict({}), Ints({1, -1, -1, 50})}))})), "nTRN",
         "frame count 50"},
    };
}

TEST(VoxReader, RejectsHostileInputNamingChunkAndOffset) {
    for (const Hostile& h : HostileCases()) {
        SCOPED_TRACE(h.name);
        VoxError err;
        EXPECT_FALSE(ReadVox(h.bytes, err));
        EXPECT_EQ(err.chunk, h.chunk);
        EXPECT_NE(err.what.find(h.what), std::string::npos) << err.Text();
        EXPECT_NE(err.Text().find(" at byte "), std::string::npos);
        if (std::string(h.chunk) != "file") {
            // FindNth looks the chunk up in the raw bytes, so the expected offset does not depend
            // on the reader.
            EXPECT_EQ(err.chunkOffset, FindNth(h.bytes, h.chunk, h.nth)) << err.Text();
        }
        // The offset may equal the size, when the data ends too early, but it never points
        // further.
        EXPECT_LE(err.offset, h.bytes.size());
    }
}

TEST(VoxReader, PointsAtTheOffendingVoxel) {
    const Bytes b = File(Cat({Size(2, 3, 4), Xyzi({{1, 2, 3, 1}, {0, 0, 0, 1}, {2, 0, 0, 1}})}));
    VoxError err;
    ASSERT_FALSE(ReadVox(b, err));
    // Past the 12 bytes of the chunk header and the 4 of the count lie two good voxels of 4 bytes
    // each. The third has x = 2 in a model 2 wide.
    EXPECT_EQ(err.offset, Find(b, "XYZI") + 12 + 4 + 2 * 4);
}

TEST(VoxReader, EveryPrefixOfAFileIsRejectedWithoutReadingPastIt) {
    const Bytes full =
        File(Cat({kModel, Trn(0, 1, {{"_t", "1 2 3"}}), Shp(1, 0), Chunk("RGBA", Bytes(1024, 9))}));
    for (size_t n = 0; n < full.size(); ++n) {
        // Each prefix is copied into a vector of its own length, so a read past its end would
        // leave the valid elements instead of landing in the rest of the full file.
        const Bytes prefix(full.begin(), full.begin() + static_cast<ptrdiff_t>(n));
        VoxError err;
        // Even a cut at a chunk border must fail, because the length in the MAIN header still
        // counts the bytes that are gone.
        EXPECT_FALSE(ReadVox(prefix, err)) << n;
    }
}

TEST(VoxWriter, WritesFilesThatReadBackEqual) {
    VoxFile f;
    f.version = 200;
    f.models.push_back({3, 2, 1, {{0, 0, 0, 5}, {2, 1, 0, 255}}});
    f.models.push_back({1, 1, 1, {{0, 0, 0, 9}}});
    f.palette.fromFile = true;
    // Entry 4 is the colour of index 5, which the first voxel uses. Its alpha is not 255, so a
    // writer that forced opaque colours would be caught.
    f.palette.rgba[4] = 0x80112233u;
    std::array<uint8_t, 256> imap{};
    for (int i = 0; i < 256; ++i) imap[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    f.imap = imap;
    VoxNode root;
    root.childId = 1;
    root.frames = {VoxFrame{}};
    VoxNode group;
    group.kind = VoxNodeKind::Group;
    // The children are positions in the nodes list put together below: the transforms a at 2 and b
    // at 4, which lead to the shapes at 3 and 5.
    group.children = {2, 4};
    VoxNode a;
    a.childId = 3;
    a.name = "tower";
    a.layerId = 1;
    // 0x11 is 1 + 16: the first row takes column 1 and is negative, and the second takes column 0.
    // Two frames check that a transform keeps more than its first.
    a.frames = {VoxFrame{0, 0x11, -4, 5, 6}, VoxFrame{3, kVoxIdentityRotation, 1, 1, 1}};
    VoxNode shape;
    shape.kind = VoxNodeKind::Shape;
    shape.models = {{0, 0}, {1, 3}};
    VoxNode b;
    b.childId = 5;
    b.hidden = true;
    b.frames = {VoxFrame{}};
    VoxNode shape2 = shape;
    shape2.models = {{1, 0}};
    f.nodes = {root, group, a, shape, b, shape2};
    f.layers = {{0, "", false}, {1, "roof", true}};
    VoxError err;
    const auto bytes = WriteVox(f, err);
    ASSERT_TRUE(bytes) << err.Text();
    const auto back = ReadVox(*bytes, err);
    ASSERT_TRUE(back) << err.Text();
    // The reader fills nodeOffsets and the test never sets them on f, so equality has to leave
    // them out.
    EXPECT_EQ(*back, f);
    for (int version : {150, 200}) {
        // Without palette, scene graph, layers or order map, the optional parts must stay absent
        // after reading instead of coming back as something the file did not hold.
        VoxFile plain;
        plain.version = version;
        plain.models = f.models;
        const auto again = ReadVox(*WriteVox(plain, err), err);
        ASSERT_TRUE(again);
        EXPECT_EQ(*again, plain);
    }
}

TEST(VoxWriter, RefusesWhatWouldNotReadBack) {
    VoxFile f;
    // The voxel has y = 2 in a model 2 deep, where 0 and 1 are allowed. The writer names the same
    // chunk for it as the reader does.
    f.models.push_back({2, 2, 2, {{0, 2, 0, 1}}});
    VoxError err;
    EXPECT_FALSE(WriteVox(f, err));
    EXPECT_EQ(err.chunk, "XYZI");
}

}  // namespace
}  // namespace vb
