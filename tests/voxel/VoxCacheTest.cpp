/*
 * Checks the run-length cache of a voxel grid, first as bytes and then as VoxLoader uses it. The
 * codec tests compare EncodeVoxCache and VoxCacheDecoder with streams written by hand: rows run
 * along z, x steps faster than y, and a row is a series of records made of a gap, a count and that
 * many colours. The loader tests write a model, bake its cache with one loader and read it with a
 * second one, then damage the file or the stored fields to see the model take over. Background
 * loads move on with world.Frame, so their expected numbers depend on how many bricks the loader
 * reads in one step.
 */
#include <gtest/gtest.h>

#include "VoxelTestWorld.h"
#include "log/Log.h"
#include "voxel/MeshHandler.h"
#include "voxel/VoxCache.h"
#include "voxel/VoxCacheCodec.h"
#include "voxel/VoxImport.h"
#include "voxel/VoxLoader.h"

namespace vb {
namespace {

using test::VoxelWorld;
using Bytes = std::vector<uint8_t>;

// A grid of box size n (max corner - min corner) with the given cells filled.
BrickGrid Grid(Vec3Int n, const std::vector<std::pair<Vec3Int, uint8_t>>& cells) {
    BrickGrid g;
    // The box size is the difference of two inclusive corners, so the extent is one larger on each
    // axis; a single cell has box size 0.
    g.Reset(n + Vec3Int{1});
    for (const auto& [c, color] : cells) g.Set(c.x, c.y, c.z, color);
    return g;
}

TEST(VoxCacheCodec, RowsAreRunsWithATerminatorUnlessTheLastRunEndsTheRow) {
    struct Case {
        const char* name;
        Vec3Int n;
        std::vector<std::pair<Vec3Int, uint8_t>> cells;
        Bytes stream;
    };
    // In the first case gap 0, count 1, colour 7 fills z = 0, and gap 1, count 1, colour 9 fills z
    // = 2 and so ends the row. The second stops at z = 0 and needs the terminator 0, 0. The third
    // has four rows of one cell: 0 0 for (0, 0), 0 1 3 for (1, 0), then 0 0 twice for the layer
    // above.
    const std::vector<Case> cases = {
        {"ends on the last cell", {0, 0, 2}, {{{0, 0, 0}, 7}, {{0, 0, 2}, 9}}, {0, 1, 7, 1, 1, 9}},
        {"ends before it", {0, 0, 2}, {{{0, 0, 0}, 7}}, {0, 1, 7, 0, 0}},
        {"empty rows cost two bytes", {1, 1, 0}, {{{1, 0, 0}, 3}}, {0, 0, 0, 1, 3, 0, 0, 0, 0}},
        {"one run", {0, 0, 3}, {{{0, 0, 1}, 5}, {{0, 0, 2}, 6}}, {1, 2, 5, 6, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BrickGrid g = Grid(c.n, c.cells);
        const auto bytes = EncodeVoxCache(g);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, c.stream);
        BrickGrid back;
        // The decoder fills a grid that already has its extent, and it is given the box size,
        // which is one less on each axis.
        back.Reset(c.n + Vec3Int{1});
        VoxCacheDecoder d(*bytes, back, c.n);
        EXPECT_EQ(d.Finish(), VoxCacheDecoder::Step::Done) << d.Error();
        EXPECT_EQ(d.Bricks(), static_cast<int64_t>(c.cells.size()));
        EXPECT_TRUE(std::equal(back.Cells().begin(), back.Cells().end(), g.Cells().begin()));
    }
}

TEST(VoxCacheCodec, LongRunsSplitAndLongGapsCannotBeSaid) {
    BrickGrid g;
    g.Reset({1, 1, 300});
    for (int z = 0; z < 300; ++z) g.Set(0, 0, z, 1);
    const auto bytes = EncodeVoxCache(g);
    ASSERT_TRUE(bytes);
    // A count is one byte, so 300 cells become a run of 255 and one of 45, each with two leading
    // bytes. The last run ends the row, so no terminator follows.
    ASSERT_EQ(bytes->size(), 2u + 255 + 2 + 45);
    EXPECT_EQ((*bytes)[1], 255);
    EXPECT_EQ((*bytes)[257], 0);  // the second part has no gap
    EXPECT_EQ((*bytes)[258], 45);
    BrickGrid gap;
    gap.Reset({1, 1, 300});
    // A gap of 299 does not fit its byte. The encoder then returns no bytes and puts the reason
    // into the string.
    gap.Set(0, 0, 299, 1);
    std::string why;
    EXPECT_FALSE(EncodeVoxCache(gap, &why));
    EXPECT_NE(why.find("gap of 299"), std::string::npos);
}

TEST(VoxCacheCodec, BrokenStreamsStopWithoutTouchingAnythingOutsideTheGrid) {
    // Each stream is read against rows of three cells. A gap of 2 with a count of 2 would end at
    // 4, past the row. A count of 3 followed by two colours ends inside the run. In the last case
    // 0 0 0 0 closes both rows and two bytes are left over.
    struct Case {
        const char* name;
        Bytes stream;
        const char* what;
    };
    // Box (1, 0, 2): two rows of three cells.
    const std::vector<Case> cases = {
        {"nothing at all", {}, "ends after 0 bytes"},
        {"a row short", {0, 1, 7, 0, 0}, "ends after 5 bytes"},
        {"half a record", {0, 1, 7, 0, 0, 0}, "ends after 6 bytes"},
        {"a run past the box", {2, 2, 7, 7}, "runs past the box"},
        {"a skip past the box", {9, 1, 7}, "runs past the box"},
        {"a run cut short", {0, 3, 7, 7}, "inside a run"},
        {"colour 0", {0, 3, 7, 0, 7, 0, 0}, "colour 0"},
        {"bytes after the last row", {0, 0, 0, 0, 0, 0}, "2 bytes follow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrickGrid g;
        g.Reset({2, 1, 3});
        VoxCacheDecoder d(c.stream, g, {1, 0, 2});
        EXPECT_EQ(d.Finish(), VoxCacheDecoder::Step::Failed);
        EXPECT_NE(d.Error().find(c.what), std::string::npos) << d.Error();
        EXPECT_LE(d.Pos(), c.stream.size());
    }
    // A grid that does not match the box is refused before a byte is read.
    BrickGrid small;
    // The box (1, 0, 2) needs a grid of 2 x 1 x 3. The four bytes would be a valid stream of two
    // empty rows, so only the grid can be the cause of the failure.
    small.Reset({1, 1, 1});
    VoxCacheDecoder d(Bytes{0, 0, 0, 0}, small, {1, 0, 2});
    EXPECT_EQ(d.Finish(), VoxCacheDecoder::Step::Failed);
}

TEST(VoxCacheNames, AssetNamesComeFromTheModelFileName) {
    // The folder is dropped and each dot becomes an underscore. A path that ends in a slash has no
    // file name and gives an empty string.
    EXPECT_EQ(MeshHandler::PathConvert("Vox/house_01.vox"), "house_01_vox");
    EXPECT_EQ(MeshHandler::PathConvert("a.b.c"), "a_b_c");
    EXPECT_EQ(MeshHandler::PathConvert("x/y/"), "");
    EXPECT_EQ(VoxCache::AssetName("Vox/house_01.vox"), "cache/house_01_vox");
    EXPECT_EQ(MeshHandler::MeshAssetName("Vox/house_01.vox"), "Meshes/house_01_vox_mesh");
}

// Takes game axes with y up and swaps y and z, since the file has z up.
VoxVoxel G(int x, int y, int z, int c) {
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(z), static_cast<uint8_t>(y),
            static_cast<uint8_t>(c)};
}

class CacheLoad : public VoxelWorld {
protected:
    // A building of `layers` layers, each one row (x) of `length` cells along z, fully built.
    void WriteTower(int layers, int rows, int length) {
        std::vector<VoxVoxel> v;
        // Colours run from 1 to 200 and differ from cell to cell, yet a row is still one run: runs
        // are split by empty cells, not by colour. Colour 0 never occurs, as it would mean an
        // empty cell.
        for (int y = 0; y < layers; ++y)
            for (int x = 0; x < rows; ++x)
                for (int z = 0; z < length; ++z) v.push_back(G(x, y, z, 1 + (x + y + z) % 200));
        // The sizes are in file axes: x, then the game's z, then the height.
        WriteModel("Vox/tower.vox", rows, length, layers, v);
    }
    // A loader filled from the model itself, whatever cache there is.
    VoxLoader& FromModel(const std::string& file) {
        VoxLoader& l = MakeLoader(file, "model");
        // Building from the imported grid bypasses LoadVox, which might otherwise read a cache.
        l.Build(ImportVox(file)->grid);
        return l;
    }
    // Loads the model, writes its cache, and makes a fresh building that knows only the stored box.
    VoxLoader& Baked(const std::string& file) {
        VoxLoader& from = FromModel(file);
        EXPECT_TRUE(from.SaveCache());
        VoxLoader& l = MakeLoader(file);
        // The stream does not hold its own dimensions, so the reader must know the box. The brick
        // count lets it recognise a stale cache.
        l.m_cacheMapSize = from.m_cacheMapSize;
        l.m_cacheMapOffset = from.m_cacheMapOffset;
        l.m_totalVoxels = from.m_totalVoxels;
        return l;
    }
};

TEST_F(CacheLoad, TheCacheYieldsTheGridOfTheModel) {
    std::vector<VoxVoxel> v;
    // The three remainders have the coprime periods 23, 17 and 31, so positions repeat only after
    // 12121 steps and all 3000 are distinct. The added 2 and 1 move the box away from the origin,
    // so its offset matters too.
    for (int i = 0; i < 3000; ++i)
        v.push_back(G((i * 7) % 23 + 2, (i * 13) % 17 + 1, (i * 29) % 31, 1 + i % 255));
    WriteModel("Vox/house.vox", 30, 40, 20, v);
    VoxLoader& model = FromModel("Vox/house.vox");
    VoxLoader& l = Baked("Vox/house.vox");
    EXPECT_TRUE(std::filesystem::exists(m_root / "cache/house_vox.bytes"));
    LogCapture log;
    l.LoadVox(false, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    ASSERT_TRUE(l.HasGrid());
    EXPECT_TRUE(std::equal(l.Grid()->Cells().begin(), l.Grid()->Cells().end(), model.Grid()->Cells().begin(),
                           model.Grid()->Cells().end()));
    EXPECT_EQ(l.m_posCore, model.m_posCore);
    const auto a = Drain(l), b = Drain(model);
    EXPECT_EQ(a, b);
    EXPECT_EQ(static_cast<int>(a.size()), l.m_totalVoxels);
}

TEST_F(CacheLoad, ABrokenCacheFallsBackToTheModel) {
    WriteTower(2, 2, 5);
    VoxLoader& l = Baked("Vox/tower.vox");
    // The run announces five cells, but only three colours follow.
    const Bytes cut = {0, 5, 1, 2, 3};  // one row of four
    WriteAsset("cache/tower_vox.bytes", cut);
    LogCapture log;
    l.LoadVox(false, nullptr);
    EXPECT_TRUE(log.Contains("cache/tower_vox: broken cache"));
    EXPECT_EQ(static_cast<int>(Drain(l).size()), 20);
    // A cache that decodes but holds another count of bricks than the building is stale: also the model.
    VoxLoader& stale = Baked("Vox/tower.vox");
    // The tower has 2 x 2 x 5 = 20 bricks. The count that disagrees is replaced by that of the
    // model once the model is loaded.
    stale.m_totalVoxels = 19;
    LogCapture log2;
    stale.LoadVox(false, nullptr);
    EXPECT_TRUE(log2.Contains("holds 20 bricks, the building has 19"));
    EXPECT_EQ(stale.m_totalVoxels, 20);
}

TEST_F(CacheLoad, ABackgroundLoadHandsOutOnlyFinishedLayers) {
    // Each layer is one run of 200 bricks: more than the budget, so one layer is read per frame.
    WriteTower(4, 1, 200);
    VoxLoader& l = Baked("Vox/tower.vox");
    int done = 0;
    l.LoadVox(true, [&] { ++done; });
    EXPECT_TRUE(l.IsLoading());
    // The first step runs inside LoadVox, before any frame has passed.
    EXPECT_EQ(l.LoadVoxels, 200);
    EXPECT_FALSE(l.AddBrick());  // layer 0 is still being read
    world.Frame(0.016f);
    world.Frame(0.016f);  // now reading layer 2
    EXPECT_EQ(l.LoadPoint().y, 2);
    // Layers 0 and 1 are finished at this point: 2 x 200 bricks.
    EXPECT_EQ(Drain(l).size(), 400u);
    EXPECT_EQ(l.CurrPoint(), Vec3Int(0, 2, 0));
    // Asking too early must leave the cursor where it is, or the bricks of layer 2 would be
    // skipped once they are ready.
    EXPECT_FALSE(l.AddBrick());
    EXPECT_EQ(l.CurrPoint(), Vec3Int(0, 2, 0));
    world.Frame(0.016f);
    EXPECT_EQ(Drain(l).size(), 200u);
    EXPECT_EQ(done, 0);
    world.Frame(0.016f);
    EXPECT_FALSE(l.IsLoading());
    EXPECT_EQ(done, 1);
    // A finished load is marked by a point one past the box on each axis, so no layer is held back
    // any more.
    EXPECT_EQ(l.LoadPoint(), l.m_cacheMapSize + Vec3Int{1});
    EXPECT_EQ(Drain(l).size(), 200u);
}

TEST_F(CacheLoad, TheBudgetPausesAfterEveryThirdRunOfTen) {
    WriteTower(1, 6, 10);  // six rows of one run of ten
    VoxLoader& l = Baked("Vox/tower.vox");
    l.LoadVox(true, nullptr);
    // Runs are read whole: after two of them, 20 bricks, the step goes on, and after the third it
    // pauses. LoadVoxels adds up over the steps.
    EXPECT_EQ(l.LoadVoxels, 30);
    world.Frame(0.016f);
    EXPECT_EQ(l.LoadVoxels, 60);
    EXPECT_TRUE(l.IsLoading());  // the end of the stream is seen in the next step
    world.Frame(0.016f);
    EXPECT_FALSE(l.IsLoading());
}

TEST_F(CacheLoad, ABrokenBackgroundLoadEndsWithTheModelAndKeepsWhatWasHandedOut) {
    WriteTower(3, 1, 200);
    VoxLoader& l = Baked("Vox/tower.vox");
    Bytes bytes = *EncodeVoxCache(*FromModel("Vox/tower.vox").Grid());
    // Each layer takes 2 + 200 bytes, so the stream shrinks from 606 to 556 and the third run has
    // only 150 of its 200 colours. The first two layers still decode.
    bytes.resize(bytes.size() - 50);  // the last layer is cut short
    WriteAsset("cache/tower_vox.bytes", bytes);
    int done = 0;
    l.LoadVox(true, [&] { ++done; });
    world.Frame(0.016f);
    EXPECT_EQ(Drain(l).size(), 200u);
    LogCapture log;
    // The loop is bounded, so a callback that never comes fails the next check instead of hanging
    // the test.
    for (int i = 0; i < 3 && !done; ++i) world.Frame(0.016f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(log.Contains("broken cache"));
    EXPECT_EQ(Drain(l).size(), 400u);  // the first layer is not handed out again
}

TEST_F(CacheLoad, ClearingOrSwitchingOffEndsABackgroundLoad) {
    WriteTower(4, 1, 200);
    VoxLoader& a = Baked("Vox/tower.vox");
    int doneA = 0;
    a.LoadVox(true, [&] { ++doneA; });
    a.Clear();
    EXPECT_FALSE(a.IsLoading());
    world.Frame(0.016f);
    EXPECT_EQ(doneA, 1);  // the waiting chain is told, a frame later
    VoxLoader& b = Baked("Vox/tower.vox");
    int doneB = 0;
    b.LoadVox(true, [&] { ++doneB; });
    b.Object().SetActive(false);
    EXPECT_FALSE(b.IsLoading());
    // Switching the object off brings the load to its end at once, while the callback is checked
    // after the next frame. All 4 x 200 bricks can then be handed out.
    EXPECT_EQ(b.LoadPoint(), b.m_cacheMapSize + Vec3Int{1});
    world.Frame(0.016f);
    EXPECT_EQ(doneB, 1);
    EXPECT_EQ(Drain(b).size(), 800u);
}

TEST_F(CacheLoad, WithoutACacheABackgroundRequestLoadsTheModelAndStillEnds) {
    WriteTower(2, 1, 3);
    VoxLoader& l = MakeLoader("Vox/tower.vox");
    int done = 0;
    l.LoadVox(true, [&] { ++done; });
    // The model is loaded within the call, but the callback still waits for a frame, so a caller
    // does not get it before LoadVox has returned.
    EXPECT_EQ(l.m_totalVoxels, 6);
    EXPECT_EQ(done, 0);
    world.Frame(0.016f);
    EXPECT_EQ(done, 1);
}

TEST_F(CacheLoad, AStoredBoxNoGridCanHoldIsRefused) {
    WriteTower(1, 1, 1);
    VoxLoader& l = Baked("Vox/tower.vox");
    // The box would need 4001 cells on each axis, about 64 billion in all.
    l.m_cacheMapSize = {4000, 4000, 4000};
    LogCapture log;
    l.LoadVox(false, nullptr);
    EXPECT_TRUE(log.Contains("more cells than a grid may hold"));
    EXPECT_EQ(l.m_totalVoxels, 1);  // the model instead
}

}  // namespace
}  // namespace vb
