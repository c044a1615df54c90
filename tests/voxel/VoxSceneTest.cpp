#include <gtest/gtest.h>

#include <algorithm>

#include "VoxFixture.h"
#include "vox/VoxReader.h"
#include "vox/VoxScene.h"

namespace vb {
namespace {

using namespace vb::test;
using Pairs = std::vector<std::pair<std::string, std::string>>;

VoxGrid Flatten(const Bytes& bytes) {
    VoxError err;
    auto file = ReadVox(bytes, err);
    EXPECT_TRUE(file) << err.Text();
    if (!file) return {};
    auto grid = FlattenVox(*file, err);
    EXPECT_TRUE(grid) << err.Text();
    return grid ? *grid : VoxGrid{};
}

std::vector<VoxCell> Sorted(std::vector<VoxCell> c) {
    std::sort(c.begin(), c.end(), [](const VoxCell& a, const VoxCell& b) {
        return std::tie(a.x, a.y, a.z, a.color) < std::tie(b.x, b.y, b.z, b.color);
    });
    return c;
}

// A scene of one group under the root, each entry a transform (frame) over a shape of the given model.
Bytes Scene(const Bytes& models, const std::vector<std::pair<Pairs, int>>& shapes,
            const Pairs& rootFrame = {}, const Bytes& extra = {}, std::vector<Pairs> attrs = {},
            std::vector<int> layers = {}) {
    std::vector<int32_t> children;
    Bytes nodes;
    int id = 2;
    for (size_t i = 0; i < shapes.size(); ++i) {
        children.push_back(id);
        nodes = Cat({nodes,
                     Trn(id, id + 1, shapes[i].first, i < attrs.size() ? attrs[i] : Pairs{},
                         i < layers.size() ? layers[i] : -1),
                     Shp(id + 1, shapes[i].second)});
        id += 2;
    }
    return File(Cat({models, Trn(0, 1, rootFrame), Grp(1, children), nodes, extra}));
}

const Bytes kDot = Cat({Size(1, 1, 1), Xyzi({{0, 0, 0, 1}})});

TEST(VoxScene, AModelAloneKeepsItsCellsWithYAndZSwapped) {
    const VoxGrid g = Flatten(File(Cat({Size(4, 5, 6), Xyzi({{1, 2, 3, 9}, {0, 0, 0, 0}})})));
    EXPECT_EQ(std::tie(g.sizeX, g.sizeY, g.sizeZ), std::make_tuple(4, 6, 5));
    ASSERT_EQ(g.cells.size(), 1u);  // colour 0 is empty
    EXPECT_EQ(g.cells[0], (VoxCell{1, 3, 2, 9}));
}

TEST(VoxScene, SeveralModelsWithoutASceneShowTheFirst) {
    const VoxGrid g = Flatten(File(Cat({Chunk("PACK", Ints({2})), Size(2, 2, 2), Xyzi({{1, 1, 1, 3}}),
                                        Size(3, 3, 3), Xyzi({{2, 2, 2, 4}})})));
    EXPECT_EQ(g.sizeX, 2);
    EXPECT_EQ(Sorted(g.cells), (std::vector<VoxCell>{{1, 1, 1, 3}}));
}

TEST(VoxScene, ShapesArePlacedByTheirPivotsIntoOneBox) {
    const Bytes two = Cat({Size(2, 2, 2), Xyzi({{0, 0, 0, 1}}), Size(2, 2, 2), Xyzi({{1, 1, 1, 2}})});
    // The pivot of a 2-cell model is cell 1: translation (1, 1, 1) leaves it at 0..1, (5, 1, 1) at 4..5.
    const VoxGrid g = Flatten(Scene(two, {{{{"_t", "1 1 1"}}, 0}, {{{"_t", "5 1 1"}}, 1}}));
    EXPECT_EQ(std::tie(g.sizeX, g.sizeY, g.sizeZ), std::make_tuple(6, 2, 2));
    EXPECT_EQ(Sorted(g.cells), (std::vector<VoxCell>{{0, 0, 0, 1}, {5, 1, 1, 2}}));
}

TEST(VoxScene, HiddenTransformsAndHiddenLayersShowNothing) {
    const Bytes layers = Cat({Chunk("LAYR", Cat({Ints({0}), Dict({}), Ints({-1})})),
                              Chunk("LAYR", Cat({Ints({1}), Dict({{"_hidden", "1"}}), Ints({-1})}))});
    const VoxGrid g =
        Flatten(Scene(kDot, {{{{"_t", "0 0 0"}}, 0}, {{{"_t", "3 0 0"}}, 0}, {{{"_t", "6 0 0"}}, 0}}, {},
                      layers, {{}, {{"_hidden", "1"}}, {}}, {0, 0, 1}));
    EXPECT_EQ(g.sizeX, 1);
    EXPECT_EQ(g.cells.size(), 1u);
}

TEST(VoxScene, RotationsAndMirrorsTurnCellsAboutThePivot) {
    const Bytes bar = Cat({Size(3, 1, 1), Xyzi({{0, 0, 0, 1}, {2, 0, 0, 2}})});
    // 17: world x = -local y, world y = local x. The bar along x now runs along the file's y (game z).
    const VoxGrid turned = Flatten(Scene(bar, {{{{"_r", "17"}}, 0}}));
    EXPECT_EQ(std::tie(turned.sizeX, turned.sizeY, turned.sizeZ), std::make_tuple(1, 1, 3));
    EXPECT_EQ(Sorted(turned.cells), (std::vector<VoxCell>{{0, 0, 0, 1}, {0, 0, 2, 2}}));
    // 20: x mirrored. A two-cell model mirrored about its pivot keeps its box and swaps its cells.
    const Bytes pair = Cat({Size(2, 1, 1), Xyzi({{0, 0, 0, 1}, {1, 0, 0, 2}})});
    const VoxGrid mirrored = Flatten(Scene(pair, {{{{"_r", "20"}}, 0}, {{{"_t", "4 0 0"}}, 0}}));
    EXPECT_EQ(Sorted(mirrored.cells),
              (std::vector<VoxCell>{{0, 0, 0, 2}, {1, 0, 0, 1}, {4, 0, 0, 1}, {5, 0, 0, 2}}));
}

TEST(VoxScene, TransformsComposeDownTheTree) {
    // The root turns everything by 17, so a child moved 4 along x ends up 4 along the file's y.
    const VoxGrid g =
        Flatten(Scene(kDot, {{{}, 0}, {{{"_t", "4 0 0"}}, 0}}, {{"_r", "17"}, {"_t", "100 100 0"}}));
    EXPECT_EQ(std::tie(g.sizeX, g.sizeY, g.sizeZ), std::make_tuple(1, 1, 5));
    EXPECT_EQ(Sorted(g.cells), (std::vector<VoxCell>{{0, 0, 0, 1}, {0, 0, 4, 1}}));
}

TEST(VoxScene, OverlapsKeepOneCellAndTheLaterShapeWins) {
    const Bytes two = Cat({Size(1, 1, 1), Xyzi({{0, 0, 0, 1}}), Size(1, 1, 1), Xyzi({{0, 0, 0, 2}})});
    EXPECT_EQ(Flatten(Scene(two, {{{}, 0}, {{}, 1}})).cells, (std::vector<VoxCell>{{0, 0, 0, 2}}));
    // Within one model too: a voxel listed twice is one brick, the last one.
    const VoxGrid dup = Flatten(File(Cat({Size(2, 2, 2), Xyzi({{1, 1, 1, 5}, {1, 1, 1, 6}})})));
    EXPECT_EQ(dup.cells, (std::vector<VoxCell>{{1, 1, 1, 6}}));
}

TEST(VoxScene, ATransformBeyondAnySaneBoxIsAnError) {
    const Bytes bytes = Scene(kDot, {{{}, 0}, {{{"_t", "5000 0 0"}}, 0}});
    VoxError err;
    const auto file = ReadVox(bytes, err);
    ASSERT_TRUE(file);
    EXPECT_FALSE(FlattenVox(*file, err));
    EXPECT_EQ(err.chunk, "nTRN");
    EXPECT_NE(err.what.find("5001 x 1 x 1"), std::string::npos) << err.Text();
    EXPECT_EQ(err.chunkOffset, file->nodeOffsets[4]);
}

TEST(VoxScene, SharedGroupsAndShapesAreShownOnceForEveryReference) {
    // A bar of two colours, shown three times: the group that moves it up by 5 is shared by two transforms
    // (at x 0 and x 10), and its shape is shared with a third transform that turns it (17: world x = -local
    // y, world y = local x) and moves it to y 10.
    const Bytes bar = Cat({Size(2, 1, 1), Xyzi({{0, 0, 0, 1}, {1, 0, 0, 2}})});
    const Bytes bytes =
        File(Cat({bar, Trn(0, 1), Grp(1, {2, 3, 5}), Trn(2, 4), Trn(3, 4, {{"_t", "10 0 0"}}), Grp(4, {6}),
                  Trn(5, 7, {{"_t", "0 10 0"}, {"_r", "17"}}), Trn(6, 7, {{"_t", "0 0 5"}}), Shp(7, 0)}));
    const VoxGrid g = Flatten(bytes);
    // File box x -1..10, y 0..10, z 0..5; game axes swap y and z.
    EXPECT_EQ(std::tie(g.sizeX, g.sizeY, g.sizeZ), std::make_tuple(12, 6, 11));
    EXPECT_EQ(Sorted(g.cells),
              (std::vector<VoxCell>{
                  {0, 0, 9, 1}, {0, 0, 10, 2}, {0, 5, 0, 1}, {1, 5, 0, 2}, {10, 5, 0, 1}, {11, 5, 0, 2}}));
}

TEST(VoxSceneLimits, SharedNodesThatMultiplyBeyondReasonAreAnError) {
    // Forty levels of a group shown twice: 2^40 ways down to the one shape.
    std::vector<Bytes> parts{Cat({Size(1, 1, 1), Xyzi({{0, 0, 0, 1}})}), Trn(0, 1)};
    int32_t id = 1;
    for (int level = 0; level < 40; ++level, id += 3)
        parts.push_back(Cat({Grp(id, {id + 1, id + 2}), Trn(id + 1, id + 3), Trn(id + 2, id + 3)}));
    parts.push_back(Grp(id, {id + 1}));
    parts.push_back(Trn(id + 1, id + 2));
    parts.push_back(Shp(id + 2, 0));
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    VoxError err;
    const auto file = ReadVox(File(all), err);
    ASSERT_TRUE(file) << err.Text();
    EXPECT_FALSE(FlattenVox(*file, err));
    EXPECT_NE(err.what.find("more than"), std::string::npos) << err.Text();
}

TEST(VoxSceneLimits, AModelShownTooOftenIsAnError) {
    // One model of 2^21 voxels shown 65 times places more than 2^27 voxels.
    VoxFile f;
    VoxModel m{128, 128, 128, {}};
    m.voxels.assign(size_t{1} << 21, VoxVoxel{1, 1, 1, 1});
    f.models.push_back(std::move(m));
    VoxNode root;
    root.childId = 1;
    VoxNode group;
    group.kind = VoxNodeKind::Group;
    f.nodes = {root, group};
    for (int i = 0; i < 65; ++i) {
        VoxNode t;
        t.childId = static_cast<int>(f.nodes.size()) + 1;
        f.nodes[1].children.push_back(static_cast<int>(f.nodes.size()));
        VoxNode s;
        s.kind = VoxNodeKind::Shape;
        s.models = {{0, 0}};
        f.nodes.push_back(t);
        f.nodes.push_back(s);
    }
    f.nodeOffsets.assign(f.nodes.size(), 0);
    VoxError err;
    EXPECT_FALSE(FlattenVox(f, err));
    EXPECT_NE(err.what.find("places more than"), std::string::npos) << err.Text();
}

}  // namespace
}  // namespace vb
