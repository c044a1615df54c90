/*
 * Checks how VoxLoader turns a model file into bricks handed out one by one, and into the finished
 * solid form. A typical test writes a model into the fixture's assets, makes a loader, calls
 * LoadVox and then looks at the box, the grid or what AddBrick yields. The occupied box,
 * m_cacheMapOffset and m_cacheMapSize, is what m_posCore is derived from, and m_posCore shifts
 * each brick into the building's own space. Failed loads are told apart by the log. Path cutting,
 * GUID text and the box stored in a scene file are checked as well.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "VoxelTestWorld.h"
#include "log/Log.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "render/RenderAssets.h"
#include "scene/SceneObject.h"
#include "scenefile/SceneFile.h"
#include "voxel/GUID_GEN.h"
#include "voxel/MeshHandler.h"
#include "voxel/VoxLoader.h"
#include "voxel/VoxelComponents.h"

namespace vb {
namespace {

using test::VoxelWorld;

// A voxel given in game axes (y up), stored in file axes (z up).
VoxVoxel G(int x, int y, int z, int c = 1) {
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(z), static_cast<uint8_t>(y),
            static_cast<uint8_t>(c)};
}

using LoaderTest = VoxelWorld;

TEST_F(LoaderTest, BricksComeBottomLayerFirstThenRowByRowAlongZ) {
    std::vector<VoxVoxel> all;
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z) all.push_back(G(x, y, z));
    WriteModel("Vox/cube.vox", 2, 2, 2, all);
    VoxLoader& l = MakeLoader("Vox/cube.vox");
    l.LoadVox(false, nullptr);
    EXPECT_EQ(l.m_totalVoxels, 8);
    // The layer y changes slowest, then x, and z fastest, so a building rises layer by layer.
    const std::vector<Vec3Int> order = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1},
                                        {0, 1, 0}, {0, 1, 1}, {1, 1, 0}, {1, 1, 1}};
    const std::vector<VoxUnit> bricks = Drain(l);
    ASSERT_EQ(bricks.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(bricks[i].m_pos, Vec3(order[i]) * l.m_voxSize + l.m_posCore) << i;
    // Once everything is out, requests keep yielding nothing and the cursor stays past the top.
    EXPECT_FALSE(l.AddBrick());
    // The cursor rests on the first cell of layer 2, one above the top layer 1.
    EXPECT_EQ(l.CurrPoint(), Vec3Int(0, 2, 0));
}

TEST_F(LoaderTest, TheGridCoversTheOccupiedBoxOnly) {
    // Columns 3 and 5 of a 7-wide model, layers 1..2: the box starts at x = 3, y = 1.
    WriteModel("Vox/offset.vox", 7, 4, 4, {G(3, 1, 0, 4), G(5, 2, 3, 6), G(3, 2, 1, 7)});
    VoxLoader& l = MakeLoader("Vox/offset.vox");
    l.LoadVox(false, nullptr);
    EXPECT_EQ(l.m_cacheMapOffset, Vec3Int(3, 1, 0));
    // The size is the difference of inclusive corners: x 5 - 3, y 2 - 1, z 3 - 0. The extent of
    // the grid is one more on each axis.
    EXPECT_EQ(l.m_cacheMapSize, Vec3Int(2, 1, 3));
    EXPECT_EQ(l.Grid()->Extent(), Vec3Int(3, 2, 4));
    ASSERT_TRUE(l.UnitAt({0, 0, 0}));
    EXPECT_EQ(l.UnitAt({0, 0, 0})->m_color, 4);  // grid cell [0, y, z] holds model column 3
    // UnitAt gives the place in the model, offset included and scaled by the voxel size 0.5,
    // without m_posCore. AddBrick adds that shift.
    EXPECT_EQ(l.UnitAt({0, 0, 0})->m_pos, Vec3(3, 1, 0) * 0.5f);
    EXPECT_FALSE(l.UnitAt({1, 0, 0}));
    EXPECT_EQ(static_cast<int>(Drain(l).size()), l.m_totalVoxels);
}

TEST_F(LoaderTest, HandedOutBricksAreCentredOnTheBuilding) {
    // Box offset (0, 0, 0), size (9, 5, 9): centred horizontally, standing on the origin.
    WriteModel("Vox/wide.vox", 10, 10, 6, {G(0, 0, 0), G(9, 5, 9)});
    VoxLoader& l = MakeLoader("Vox/wide.vox");
    l.LoadVox(false, nullptr);
    EXPECT_EQ(l.m_cacheMapSize, Vec3Int(9, 5, 9));
    const auto first = l.AddBrick();
    ASSERT_TRUE(first);
    // Sideways the shift is -(0 + 9 / 2) x 0.5 + 0.25 = -2, where half the size is not rounded.
    // Upwards it is only half a brick, 0.25, so the underside of the lowest layer lies at 0.
    EXPECT_EQ(first->m_pos, Vec3(-2, 0.25f, -2));
    EXPECT_EQ(l.AddBrick()->m_pos, Vec3(9, 5, 9) * 0.5f + l.m_posCore);
    // The vertical term adds the box's offset: a box starting at layer 2 stands 2 voxels higher.
    l.m_cacheMapOffset = {4, 2, 6};
    l.m_cacheMapSize = {4, 0, 2};
    // m_posCore is derived from the box, so changing the box by hand needs this call.
    l.UpdatePosCore();
    EXPECT_EQ(l.m_posCore, Vec3(-(4 + 2) * 0.5f + 0.25f, 2 * 0.5f + 0.25f, -(6 + 1) * 0.5f + 0.25f));
}

TEST_F(LoaderTest, WithoutBricksThereIsNothingToHandOut) {
    WriteModel("Vox/empty.vox", 3, 3, 3, {});
    VoxLoader& l = MakeLoader("Vox/empty.vox");
    EXPECT_FALSE(l.AddBrick());  // never loaded
    l.LoadVox(false, nullptr);
    EXPECT_EQ(l.m_totalVoxels, 0);
    // A negative size tells an empty model from one with a single voxel, whose box size is 0 on
    // each axis.
    EXPECT_LT(l.m_cacheMapSize.x, 0);  // degenerate box
    EXPECT_FALSE(l.AddBrick());
    WriteModel("Vox/one.vox", 1, 1, 1, {G(0, 0, 0)});
    // The same loader takes another model by path, in place of the empty one.
    l.LoadVox("Vox/one.vox", false);
    EXPECT_EQ(l.m_totalVoxels, 1);
    l.Clear();
    EXPECT_FALSE(l.AddBrick());  // cleared: no grid
    // Clear drops the grid but keeps the count.
    EXPECT_EQ(l.m_totalVoxels, 1);
}

TEST_F(LoaderTest, AMissingOrForeignModelLeavesTheStoredCount) {
    WriteAsset("Vox/text.vox", {'h', 'e', 'l', 'l', 'o'});
    const std::pair<const char*, const char*> cases[] = {
        {"Vox/none.vox", "VOX file missing (Vox/none.vox)"},
        {"Vox/text.vox", "Invalid VOX file, magic number mismatch (Vox/text.vox)"},
    };
    for (const auto& [path, says] : cases) {
        VoxLoader& l = MakeLoader(path);
        // An arbitrary stored count: a load that fails must neither reset nor replace it.
        l.m_totalVoxels = 77;
        LogCapture log;
        l.LoadVox(false, nullptr);
        EXPECT_TRUE(log.Contains(says)) << path;
        EXPECT_EQ(l.m_totalVoxels, 77);
        EXPECT_FALSE(l.AddBrick());
    }
}

TEST_F(LoaderTest, ABrokenModelIsLoggedWithItsPlace) {
    // MAIN starts at byte 8 and announces 99 bytes of child chunks, but the file ends right after
    // its header.
    WriteAsset("Vox/cut.vox",
               {'V', 'O', 'X', ' ', 150, 0, 0, 0, 'M', 'A', 'I', 'N', 0, 0, 0, 0, 99, 0, 0, 0});
    VoxLoader& l = MakeLoader("Vox/cut.vox");
    LogCapture log;
    l.LoadVox(false, nullptr);
    EXPECT_TRUE(log.Contains("Vox/cut.vox: MAIN chunk at byte 8"))
        << (log.Lines().empty() ? "" : log.Lines().back().text);
    EXPECT_FALSE(l.HasGrid());
}

TEST_F(LoaderTest, AModelTooLargeToFlattenIsLoggedWithItsSize) {
    // One 256 x 256 x 1 sheet shown 1,024 times, one above the other: 67 M cells in its box, 537 MB
    // flattened. A few hundred KB of file must not cost that.
    VoxFile f;
    // Two voxels in opposite corners are enough to stretch the box over the whole 256 x 256 sheet.
    f.models.push_back({256, 256, 1, {{0, 0, 0, 1}, {255, 255, 0, 2}}});
    VoxNode root;
    root.childId = 1;
    VoxNode group;
    group.kind = VoxNodeKind::Group;
    VoxNode sheet;
    sheet.kind = VoxNodeKind::Shape;
    sheet.models = {{0, 0}};
    f.nodes = {root, group, sheet};
    // Node ids are positions in f.nodes. Root, group and sheet take 0 to 2, so the transforms
    // start at 3, each lifting the sheet by k along the file's z axis.
    for (int k = 0; k < 1024; ++k) {
        VoxNode t;
        t.childId = 2;  // every transform shows the same shape
        t.frames = {VoxFrame{0, kVoxIdentityRotation, 0, 0, k}};
        // The id is read before the push, while the size still equals the index the new node will
        // get.
        f.nodes[1].children.push_back(static_cast<int>(f.nodes.size()));
        f.nodes.push_back(t);
    }
    VoxError err;
    const auto bytes = WriteVox(f, err);
    ASSERT_TRUE(bytes) << err.Text();
    WriteAsset("Vox/sheets.vox", *bytes);
    VoxLoader& l = MakeLoader("Vox/sheets.vox");
    LogCapture log;
    l.LoadVox(false, nullptr);
    EXPECT_FALSE(l.HasGrid());
    ASSERT_FALSE(log.Lines().empty());
    const std::string& line = log.Lines().back().text;
    EXPECT_NE(line.find("Vox/sheets.vox: "), std::string::npos) << line;
    EXPECT_NE(line.find("256 x 256 x "), std::string::npos) << line;
    // The message gives 16777216, which is 256 x 256 x 256; the box here would need 256 x 256 x
    // 1024 = 67108864 cells.
    EXPECT_NE(line.find("16777216 in all"), std::string::npos) << line;
}

TEST(GuidGen, MakesFreshGuidText) {
    World world;
    const std::string a = GUID_GEN::GenGUID(), b = GUID_GEN::GenGUID();
    ASSERT_EQ(a.size(), 36u);
    // The text has 32 lower-case hex digits in groups of 8, 4, 4, 4 and 12, with a dash between
    // groups.
    for (size_t i = 0; i < a.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        EXPECT_TRUE(dash ? a[i] == '-'
                         : std::isxdigit(static_cast<unsigned char>(a[i])) && !std::isupper(a[i]))
            << a;
    }
    EXPECT_NE(a, b);
}

TEST(VoxLoaderPath, CutPathKeepsThePartFromAssets) {
    // The last folder named Assets counts when there are several, and a path without one comes
    // back unchanged.
    EXPECT_EQ(VoxLoader::CutPath("C:/proj/Assets/Resources/a.vox"), "Assets/Resources/a.vox");
    EXPECT_EQ(VoxLoader::CutPath("/x/Assets/y/Assets/b.vox"), "Assets/b.vox");
    EXPECT_EQ(VoxLoader::CutPath("Vox/house_01.vox"), "Vox/house_01.vox");
    EXPECT_EQ(VoxLoader::CutPath("Assets/c.vox"), "Assets/c.vox");
}

TEST_F(LoaderTest, TheFinishedFormIsMadeOnceAndClearRemovesIt) {
    WriteModel("Vox/cube.vox", 2, 2, 2, {G(0, 0, 0), G(1, 0, 0)});
    VoxLoader& l = MakeLoader("Vox/cube.vox");
    l.LoadVox(false, nullptr);
    l.LoadSolid();
    SceneObject* solid = l.m_voxSolid.get();
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->Name(), "SOLID");
    EXPECT_EQ(solid->Parent(), &l.Object());
    // Bricks are placed by their centres, but the solid mesh starts at the corner of its first
    // cell. Moving it back by half a brick, 0.25 on each axis, makes both forms cover the same
    // space.
    EXPECT_EQ(solid->LocalPosition(), l.m_posCore - Vec3(0.25f));
    // A second request gives back the object already made, so the building still has one child.
    EXPECT_EQ(l.LoadSolid("Vox/cube.vox"), solid);
    EXPECT_EQ(l.Object().ChildCount(), 1u);
    // No baked mesh: the merged mesh made from the model is kept (two cells of one colour: six quads).
    SceneObject* mesh = solid->FindChild("Mesh");
    ASSERT_TRUE(mesh);
    ASSERT_TRUE(mesh->GetComponent<MeshFilter>());
    EXPECT_EQ(mesh->GetComponent<MeshFilter>()->GetMesh()->VertexCount(), 24u);
    l.Clear();
    // The loader lets go of the solid at once. The child count is checked after the world has
    // flushed its pending destroys.
    EXPECT_FALSE(l.m_voxSolid);
    world.FlushDestroyed();
    EXPECT_EQ(l.Object().ChildCount(), 0u);
}

TEST_F(LoaderTest, ABakedMeshIsShownWhenTheGameHasOne) {
    WriteModel("Vox/cube.vox", 1, 1, 1, {G(0, 0, 0)});
    // The content does not matter, because the mesh loader set below answers for this name. The
    // file is there so that an asset of that name exists.
    WriteAsset("Meshes/cube_vox_mesh.bin", {1});
    auto baked = std::make_shared<Mesh>("baked");
    baked->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    RenderAssets::Get().SetMeshLoader(
        [&](std::string_view path) { return path == "Meshes/cube_vox_mesh" ? baked : nullptr; });
    VoxLoader& l = MakeLoader("Vox/cube.vox");
    SceneObject* solid = l.LoadSolid("Vox/cube.vox");
    SceneObject* holder = solid->FindChild("Mesh");
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->GetComponent<MeshFilter>()->GetMesh(), baked);
    EXPECT_TRUE(holder->GetComponent<MeshRenderer>());
    // Without an asset of that name there is no baked mesh, whatever the loader would answer.
    EXPECT_FALSE(MeshHandler::LoadMesh("Vox/other.vox"));
    EXPECT_FALSE(MeshHandler::LoadMesh(""));
}

TEST_F(LoaderTest, TheStoredBoxPlacesABuildingBeforeAnyVoxelIsLoaded) {
    // The component types must be registered before a scene text can name them.
    RegisterVoxelComponents();
    const LoadResult r = LoadSceneText(world, R"({ "objects": [ { "name": "house", "components": [
        { "type": "VoxLoader", "m_fileName": "Vox/house.vox", "m_voxSize": 1.0, "m_totalVoxels": 42,
          "m_cacheMapSize": [4, 2, 6], "m_cacheMapOffset": [1, 3, 0] } ] } ] })",
                                       "city.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    const VoxLoader* l = world.Find("house")->GetComponent<VoxLoader>();
    EXPECT_EQ(l->TotalVoxels(), 42);
    // With size 1 the box gives x = -(1 + 4 / 2) + 0.5 = -2.5, y = 3 + 0.5 = 3.5 and z = -(0 + 6 /
    // 2) + 0.5 = -2.5. The stored fields are enough, and no model file is needed.
    EXPECT_EQ(l->m_posCore, Vec3(-2.5f, 3.5f, -2.5f));
    EXPECT_FALSE(l->HasGrid());
}

}  // namespace
}  // namespace vb
