#include "GfxFixture.h"
#include "GfxScene.h"
#include "gfx/RendererDetail.h"
#include "gfx/StaticBatcher.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "scene/SceneObject.h"

namespace vb {
namespace {

// A row of `count` unit blocks along x from `at`, as one mesh (20 vertices and 10 triangles a block).
std::shared_ptr<Mesh> MakeBlockRowMesh(Vec3 at, int count) {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;
    for (int i = 0; i < count; ++i) {
        const Vec3 min = at + Vec3(static_cast<float>(i), 0, 0);
        const auto block = MakeBlockMesh(min, min + Vec3(0.9f));
        const auto base = static_cast<uint32_t>(positions.size());
        for (uint32_t k : block->Indices()) indices.push_back(base + k);
        positions.insert(positions.end(), block->Vertices().begin(), block->Vertices().end());
        normals.insert(normals.end(), block->Normals().begin(), block->Normals().end());
        uvs.insert(uvs.end(), block->UVs().begin(), block->UVs().end());
    }
    auto mesh = std::make_shared<Mesh>("block row");
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUVs(std::move(uvs));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

// Triangles of the batch that have an area (the left-out ones repeat one index).
size_t TrianglesWithArea(const StaticBatch& batch) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < batch.indices.size(); i += 3)
        n += batch.indices[i] != batch.indices[i + 1] || batch.indices[i] != batch.indices[i + 2];
    return n;
}

int DifferingBytes(const Texture& a, const Texture& b) {
    int n = 0;
    for (size_t i = 0; i < a.Pixels().size(); ++i) n += a.Pixels()[i] != b.Pixels()[i];
    return n;
}

// A building under construction: a container of many small parts sharing one material.
class BatchTest : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        if (IsSkipped()) return;
        scene = BuildGfxScene(world, size);
        scene.block->SetActive(false);
        material = MakePaletteMaterial();
        parts = &world.CreateObject("MESH_PARTS");
    }
    SceneObject& AddBlock(SceneObject* parent, Vec3 min, Vec3 max) {
        SceneObject& block = world.CreateObject("mesh_", parent);
        block.AddComponent<MeshFilter>().SetMesh(MakeBlockMesh(min, max));
        block.AddComponent<MeshRenderer>().SetSharedMaterial(material);
        return block;
    }
    SceneObject& AddPart(int i) {
        const float x = static_cast<float>(i % 10) - 5.0f, y = static_cast<float>(i / 10);
        return AddBlock(parts, {x, y, 0}, {x + 0.9f, y + 0.9f, 0.9f});
    }
    void Settle() {
        for (int i = 0; i <= StaticBatcher::kSettleFrames; ++i) Step();
    }
    // The frame with `root`'s meshes drawn one by one: the first frame after it comes back.
    Texture DrawUnmerged(SceneObject& root) {
        root.SetActive(false);
        Step();
        root.SetActive(true);
        return Draw();
    }

    GfxScene scene;
    std::shared_ptr<Material> material;
    SceneObject* parts = nullptr;
};

TEST_F(BatchTest, SettledPartsOfOneParentCostOneDrawCall) {
    for (int i = 0; i < 40; ++i) AddPart(i);
    Step();
    const int before = renderer.LastStats().drawCalls;
    EXPECT_GE(before, 40);  // each part on its own while they may still be moving
    Settle();
    const RenderStats& s = renderer.LastStats();
    EXPECT_EQ(s.mergedRenderers, 40);
    EXPECT_EQ(s.batchesDrawn, 1);
    EXPECT_EQ(s.drawCalls, before - 39);
    ASSERT_EQ(renderer.Batcher().Batches().size(), 1u);
    EXPECT_EQ(renderer.Batcher().Batches()[0]->indices.size(), 40u * 30u);
}

TEST_F(BatchTest, NewPartsAreAppendedAndAMovedPartLeavesTheBatchForGood) {
    for (int i = 0; i < 10; ++i) AddPart(i);
    Settle();
    const StaticBatch* batch = renderer.Batcher().Batches().at(0);
    const uint64_t rebuilds = batch->rebuilds;
    // A new part drops into place, then joins without a rebuild.
    SceneObject& dropped = AddPart(10);
    for (float y = 0.5f; y > 0; y -= 0.1f) {
        dropped.SetLocalPosition({0, y, 0});
        Step();
    }
    dropped.SetLocalPosition({0, 0, 0});
    Settle();
    batch = renderer.Batcher().Batches().at(0);
    EXPECT_EQ(batch->members.size(), 11u);
    EXPECT_EQ(batch->rebuilds, rebuilds);
    EXPECT_GE(batch->appends, 2u);

    // One that moves after it joined is drawn on its own from then on, even once it stops again.
    SceneObject& mover = *parts->Child(3);
    mover.SetLocalPosition({0, 0, 5});
    Settle();
    batch = renderer.Batcher().Batches().at(0);
    EXPECT_EQ(batch->members.size(), 10u);
    EXPECT_EQ(batch->rebuilds, rebuilds + 1);
    EXPECT_EQ(renderer.LastStats().mergedRenderers, 10);
    EXPECT_EQ(renderer.LastStats().meshesDrawn, 1);

    // The merged picture matches the parts drawn one by one.
    const Texture merged = Draw();
    const Texture single = DrawUnmerged(*parts);
    EXPECT_EQ(renderer.LastStats().mergedRenderers, 0);
    EXPECT_LT(DifferingBytes(merged, single), 50);  // rounding of the merged positions may move an edge pixel
}

TEST_F(BatchTest, MeshesUploadOnceAndAgainOnlyWhenTheirVersionChanges) {
    SceneObject& part = AddPart(0);
    Step();
    const uint64_t uploads = renderer.MeshUploads();
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(renderer.MeshUploads(), uploads);
    auto mesh = part.GetComponent<MeshFilter>()->GetMesh();
    mesh->SetVertices(std::vector<Vec3>(mesh->Vertices()));
    Step();
    EXPECT_EQ(renderer.MeshUploads(), uploads + 1);
}

TEST_F(BatchTest, WhatTheCameraCannotSeeIsNotDrawn) {
    AddPart(0);
    SceneObject& behind = world.CreateObject("behind");
    behind.AddComponent<MeshFilter>().SetMesh(MakeBlockMesh({-2, 0, -60}, {2, 4, -56}));
    behind.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    Step();
    EXPECT_EQ(renderer.LastStats().meshesCulled, 1);
    EXPECT_EQ(renderer.LastStats().meshesDrawn, 1);
}

TEST_F(BatchTest, PiecesUnderTheParentsOfOneRootMergeAndAParentThatMovesTakesItsOwnOut) {
    // A street of pieces, each under a parent of its own, and two lamps one level further down.
    SceneObject& streets = world.CreateObject("streets");
    for (int i = 0; i < 8; ++i) {
        SceneObject& piece = world.CreateObject("road", &streets);
        piece.SetLocalPosition({static_cast<float>(i) - 4.0f, 0, 0});
        AddBlock(&piece, {0, 0, 0}, {0.9f, 0.4f, 0.9f});
    }
    SceneObject& yard = world.CreateObject("yard", &streets);
    SceneObject& lamps = world.CreateObject("lamps", &yard);
    AddBlock(&lamps, {-1, 1, 0}, {-0.8f, 3, 0.2f});
    AddBlock(&lamps, {1, 1, 0}, {1.2f, 3, 0.2f});
    Step();
    const int before = renderer.LastStats().drawCalls;
    Settle();
    EXPECT_EQ(renderer.LastStats().mergedRenderers, 10);
    EXPECT_EQ(renderer.LastStats().batchesDrawn, 1);
    EXPECT_EQ(renderer.LastStats().drawCalls, before - 9);

    // The yard moves: its lamps are drawn on their own from then on, even once it stops again.
    yard.SetLocalPosition({0, 0, 2});
    Step();
    yard.SetLocalPosition({0, 0, 0});
    Settle();
    ASSERT_EQ(renderer.Batcher().Batches().size(), 1u);
    const StaticBatch& batch = *renderer.Batcher().Batches()[0];
    EXPECT_EQ(batch.members.size(), 8u);
    EXPECT_EQ(renderer.LastStats().meshesDrawn, 2);

    // The root moves and turns: its batch goes with it, neither rebuilt nor left by its members.
    const uint64_t rebuilds = batch.rebuilds;
    streets.SetLocalPosition({1, 0.5f, 2});
    streets.SetLocalRotation(AngleAxis(25, kVec3Up));
    Settle();
    ASSERT_EQ(renderer.Batcher().Batches().size(), 1u);
    EXPECT_EQ(renderer.Batcher().Batches()[0]->rebuilds, rebuilds);
    EXPECT_EQ(renderer.LastStats().mergedRenderers, 8);
    const Texture merged = Draw();
    EXPECT_LT(DifferingBytes(merged, DrawUnmerged(streets)), 50);
}

TEST_F(BatchTest, APartUnderAnotherRootLeavesAndOneEmptiedForAWhileJoinsAgainOnceSettled) {
    for (int i = 0; i < 10; ++i) AddPart(i);
    SceneObject& yard = world.CreateObject("yard");  // a second root, standing where the first one does
    Settle();
    // Moved under the other root with the same local pose: it no longer belongs to the first root's batch.
    parts->Child(3)->SetParent(&yard, /*keepWorldPose=*/false);
    Settle();
    ASSERT_EQ(renderer.Batcher().Batches().size(), 1u);
    EXPECT_EQ(renderer.Batcher().Batches()[0]->members.size(), 9u);
    EXPECT_EQ(renderer.LastStats().meshesDrawn, 1);

    // A part whose bricks are taken away and laid again did not move: drawn on its own until it has
    // stood still as long as a new one, then it is merged again.
    const std::shared_ptr<Mesh> mesh = parts->Child(4)->GetComponent<MeshFilter>()->GetMesh();
    const std::vector<uint32_t> triangles = mesh->Indices();
    ASSERT_TRUE(mesh->SetTriangles({}));
    Step();
    EXPECT_EQ(renderer.LastStats().mergedRenderers, 8);
    ASSERT_TRUE(mesh->SetTriangles(triangles));
    Step();
    EXPECT_EQ(renderer.LastStats().mergedRenderers, 8);
    Settle();
    EXPECT_EQ(renderer.LastStats().mergedRenderers, 9);
    EXPECT_EQ(renderer.Batcher().Batches()[0]->members.size(), 9u);
}

TEST_F(BatchTest, FarApartMeshesAreBatchedByCellAndWhatIsOutOfViewIsLeftOut) {
    SceneObject& ground = world.CreateObject("ground");
    const auto tile = [&](float x) -> SceneObject& {
        SceneObject& t = world.CreateObject("tile", &ground);
        t.SetLocalPosition({x, 0, 0});
        return t;
    };
    // In view, and in the same cell a long row off to the side, out of view.
    SceneObject& near = tile(0);
    AddBlock(&near, {-2, 0, 0}, {-1, 1, 1});
    AddBlock(&near, {1, 0, 0}, {2, 1, 1});
    const int rowBlocks = static_cast<int>(StaticBatch::kJoinGapIndices / 6) + 1;  // 6 indices a face
    SceneObject& row = world.CreateObject("row", &near);
    row.AddComponent<MeshFilter>().SetMesh(MakeBlockRowMesh({60, 0, 0}, rowBlocks));
    row.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    // Cells away, out of view: two small meshes, one large one alone and one small one alone.
    const float cell = StaticBatcher::kCellSize;
    SceneObject& far = tile(3 * cell);
    AddBlock(&far, {0, 0, 0}, {1, 1, 1});
    AddBlock(&far, {2, 0, 0}, {3, 1, 1});
    const int largeBlocks = static_cast<int>(StaticBatcher::kMinLoneVertices / 20) + 1;
    SceneObject& large = world.CreateObject("large", &tile(5 * cell));
    large.AddComponent<MeshFilter>().SetMesh(MakeBlockRowMesh({0, 0, 0}, largeBlocks));
    large.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    AddBlock(&tile(7 * cell), {0, 0, 0}, {1, 1, 1});

    Step();
    const RenderStats unmerged = renderer.LastStats();
    Settle();
    const RenderStats& s = renderer.LastStats();
    EXPECT_EQ(renderer.Batcher().Batches().size(), 3u);
    EXPECT_EQ(s.mergedRenderers, 6);
    EXPECT_EQ(s.batchesDrawn, 1);
    EXPECT_EQ(s.meshesCulled, 5);  // the row, the two far ones, the large one and the lone one
    EXPECT_EQ(s.meshesCulled, unmerged.meshesCulled);
    EXPECT_LE(s.triangles, unmerged.triangles);  // the row's triangles were not sent
}

TEST_F(BatchTest, FacesTurnedAwayAndWhatLiesUnderThePlainGroundAreLeftOut) {
    // Enough parts that the faces turned away from the camera (behind them, +z) are worth a draw call.
    const int count = static_cast<int>(StaticBatch::kJoinGapIndices / 6) + 10;
    for (int i = 0; i < count; ++i) AddPart(i);
    // A slab wholly under the plain ground, as a ground tile laid too low would be.
    AddBlock(parts, {-5, -1.05f, -1}, {5, -0.05f, 2});
    Settle();
    const RenderStats merged = renderer.LastStats();
    const Texture mergedPicture = Draw();
    EXPECT_EQ(merged.meshesCulled, 1);
    const Texture unmergedPicture = DrawUnmerged(*parts);
    const RenderStats unmerged = renderer.LastStats();
    EXPECT_EQ(unmerged.meshesCulled, 1);  // drawn on its own, the slab is left out as well
    EXPECT_LT(DifferingBytes(mergedPicture, unmergedPicture), 50);
    // The backs of the parts are not sent, but for those between two ranges drawn as one.
    EXPECT_LE(merged.triangles,
              unmerged.triangles - 2 * count + static_cast<int64_t>(StaticBatch::kJoinGapIndices / 3));

    // Drawn from both sides, a material keeps all its faces.
    material->SetFloat(kCullProperty, 0);
    Settle();
    EXPECT_GE(renderer.LastStats().triangles, unmerged.triangles - 10);
    EXPECT_EQ(renderer.LastStats().meshesCulled, 1);
    // With ground of the scene's own there is no plain ground to hide the slab.
    SceneObject& lawn = world.CreateObject("lawn");
    lawn.SetTag(kGroundTag);
    AddBlock(&lawn, {-50, -0.5f, 10}, {50, 0, 60});
    Step();
    EXPECT_EQ(renderer.LastStats().meshesCulled, 0);
    // The lawn and the slab, and no plain ground.
    EXPECT_EQ(renderer.LastStats().triangles, unmerged.triangles + 2 * 10 - 2);
}

TEST_F(BatchTest, FacesBetweenTouchingPartsAreLeftOutAndThePictureStays) {
    // A row of unit bricks side by side, each its own part: five planes between them, each with a face
    // of either brick on it. Against the last one stands a taller brick: the face of the short one lies
    // within the tall one's, which shows above it and stays. On the first a brick sits (it has no bottom
    // face, so the top under it stays).
    for (int i = 0; i < 6; ++i) {
        const float x = static_cast<float>(i) - 3;
        AddBlock(parts, {x, 0, 0}, {x + 1, 1, 1});
    }
    AddBlock(parts, {3, 0, 0}, {4, 2, 1});
    AddBlock(parts, {-3, 1, 0}, {-2, 2, 1});
    Settle();
    ASSERT_EQ(renderer.Batcher().Batches().size(), 1u);
    const StaticBatch* batch = renderer.Batcher().Batches()[0];
    EXPECT_EQ(batch->hiddenFaces, 11u);
    EXPECT_EQ(TrianglesWithArea(*batch), 8u * 10u - 11u * 2u);
    const RenderStats merged = renderer.LastStats();
    const Texture mergedPicture = Draw();
    const Texture single = DrawUnmerged(*parts);
    EXPECT_LT(DifferingBytes(mergedPicture, single), 50);  // rounding of the merged positions
    EXPECT_LT(merged.triangles, renderer.LastStats().triangles);

    // A brick laid later against the row hides the face it lies on without a rebuild of the batch.
    Settle();
    ASSERT_EQ(renderer.Batcher().Batches().size(), 1u);
    batch = renderer.Batcher().Batches()[0];
    const uint64_t rebuilds = batch->rebuilds;
    AddBlock(parts, {-4, 0, 0}, {-3, 1, 1});
    Settle();
    batch = renderer.Batcher().Batches()[0];
    EXPECT_EQ(batch->rebuilds, rebuilds);
    EXPECT_EQ(batch->hiddenFaces, 13u);
    EXPECT_EQ(TrianglesWithArea(*batch), 9u * 10u - 13u * 2u);
    EXPECT_LT(DifferingBytes(Draw(), DrawUnmerged(*parts)), 50);

    // Drawn from both sides, a face inside a neighbour shows from within it: every face is back.
    material->SetFloat(kCullProperty, 0);
    Settle();
    ASSERT_EQ(renderer.Batcher().Batches().size(), 1u);
    EXPECT_EQ(TrianglesWithArea(*renderer.Batcher().Batches()[0]), 9u * 10u);
}

}  // namespace
}  // namespace vb
