/*
 * Puts the renderer through a lost GL context, a window of one pixel and an asset folder whose
 * shaders do not compile. The first two tests start from the fixture's initialised renderer; the
 * last calls Init itself, on assets it has written to a temporary folder. Frames are read back as
 * textures and judged by comparing bytes or with CheckFrame.
 */
#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "GfxFixture.h"
#include "GfxScene.h"
#include "log/Log.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "scene/SceneObject.h"

namespace vb {
namespace {

using ContextTest = GfxTest;

// Textures of different sizes give -1, so that an expected 0 fails instead of passing on a shared
// beginning.
int DifferingBytes(const Texture& a, const Texture& b) {
    if (a.Pixels().size() != b.Pixels().size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.Pixels().size(); ++i) n += a.Pixels()[i] != b.Pixels()[i];
    return n;
}

TEST_F(ContextTest, EverythingIsRebuiltAfterTheContextIsLost) {
    GfxScene scene = BuildGfxScene(world, size);
    SceneObject& parts = world.CreateObject("parts");
    auto material = MakePaletteMaterial();
    for (int i = 0; i < 3; ++i) {
        SceneObject& part = world.CreateObject("mesh_", &parts);
        const float x = 4.0f + static_cast<float>(i);
        // Blocks 0.9 wide at steps of 1 keep a gap of 0.1: x runs 4 to 4.9, 5 to 5.9 and 6 to 6.9,
        // clear of the scene's block, which ends at 3.
        part.AddComponent<MeshFilter>().SetMesh(MakeBlockMesh({x, 0, -4}, {x + 0.9f, 0.9f, -3.1f}));
        part.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    }
    for (int i = 0; i < 30; ++i) Step();  // the parts are merged by now
    ASSERT_EQ(renderer.LastStats().batchesDrawn, 1);
    const Texture before = Draw();

    std::string error;
    ASSERT_TRUE(Window()->RecreateContext(error)) << error;
    // GL objects can only be made in a live context, so Rebuild comes last, after the new context
    // exists and the renderer has been told that its old objects are gone.
    renderer.ContextLost();
    ASSERT_TRUE(renderer.Rebuild(error)) << error;
    const Texture after = Draw();
    // Draw moves the world on by one more frame, so an exact match also needs a scene in which
    // nothing moves.
    EXPECT_EQ(DifferingBytes(before, after), 0);
    EXPECT_TRUE(CheckFrame(after, scene).All());
}

TEST_F(ContextTest, AWindowShrunkToOnePixelStillDraws) {
    BuildGfxScene(world, size);
    Window()->SetWindowSize(1, 1);
    SDL_PumpEvents();
    const Vec2 tiny = Window()->DrawableSize();
    EXPECT_GE(tiny.x, 1);
    EXPECT_GE(tiny.y, 1);
    Screen::Get().SetSize(static_cast<int>(tiny.x), static_cast<int>(tiny.y));
    world.Frame(kFrame);
    renderer.Render(tiny);
    const Texture pixel = Renderer::ReadPixels(tiny);
    EXPECT_EQ(pixel.Width(), static_cast<int>(tiny.x));
    renderer.Render({0, 0});  // a size of nothing is drawn as one pixel
    // The window is shared by the whole test program, and the next SetUp takes its size from it,
    // so the old size is put back.
    Window()->SetWindowSize(static_cast<int>(size.x), static_cast<int>(size.y));
    SDL_PumpEvents();
}

// Assets with a broken lit shader and neither the other shaders nor any font.
class BrokenAssetsTest : public GfxTest {
protected:
    // Replaces the fixture's SetUp and leaves the renderer uninitialised, so that the test can
    // hand it the broken assets.
    void SetUp() override {
        if (!Window()) GTEST_SKIP() << "no GL ES 3.0 context to draw with (" << Error() << ")";
        root = std::filesystem::path(::testing::TempDir()) / "gfx_broken_assets";
        std::filesystem::create_directories(root / "shaders");
        std::ofstream(root / "shaders/voxel.vert")
            << "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n";
        std::ofstream(root / "shaders/voxel.frag") << "#version 300 es\nthis is not a shader\n";
        assets.SetRoot(root);
        size = Window()->DrawableSize();
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::filesystem::path root;
    AssetStore assets;
};

TEST_F(BrokenAssetsTest, BuiltInShadersAndTheBuiltInFontStandIn) {
    LogCapture log;
    std::string error;
    ASSERT_TRUE(renderer.Init(&assets, error)) << error;
    EXPECT_TRUE(log.Contains("shaders shaders/voxel.vert and voxel.frag do not build"));
    EXPECT_TRUE(log.Contains("shader shaders/sky.vert or sky.frag is missing"));
    GfxScene scene = BuildGfxScene(world, size);
    const FrameCheck c = CheckFrame(Draw(), scene);
    EXPECT_TRUE(log.Contains("font fonts/DejaVuSans.ttf is missing"));
    EXPECT_TRUE(c.All());
}

}  // namespace
}  // namespace vb
