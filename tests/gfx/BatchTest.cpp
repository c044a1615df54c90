#include "GfxFixture.h"
#include "GfxScene.h"
#include "gfx/StaticBatcher.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "scene/SceneObject.h"

namespace vb {
namespace {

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
    SceneObject& AddPart(int i) {
        SceneObject& part = world.CreateObject("mesh_", parts);
        const float x = static_cast<float>(i % 10) - 5.0f, y = static_cast<float>(i / 10);
        part.AddComponent<MeshFilter>().SetMesh(MakeBlockMesh({x, y, 0}, {x + 0.9f, y + 0.9f, 0.9f}));
        part.AddComponent<MeshRenderer>().SetSharedMaterial(material);
        return part;
    }
    void Settle() {
        for (int i = 0; i <= StaticBatcher::kSettleFrames; ++i) Step();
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
    parts->SetActive(false);
    Step();
    parts->SetActive(true);
    const Texture single = Draw();  // the first frame after coming back: not merged yet
    EXPECT_EQ(renderer.LastStats().mergedRenderers, 0);
    int differing = 0;
    for (size_t i = 0; i < merged.Pixels().size(); ++i) differing += merged.Pixels()[i] != single.Pixels()[i];
    EXPECT_LT(differing, 50);  // rounding of the merged positions may move an edge pixel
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

}  // namespace
}  // namespace vb
