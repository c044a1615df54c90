/*
 * Draws a small scene through the renderer and judges the frames by their pixels, through
 * CheckFrame's flags or by comparing bytes. The scene tests call BuildGfxScene before Draw, so
 * that there is something in the world to see, and read LastStats only after it. The screenshot
 * test needs no scene: it writes a small image as PNG and reads it back with stb_image.
 */
#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>

#include "GfxFixture.h"
#include "GfxScene.h"
#include "gfx/Screenshot.h"
#include "log/Log.h"
#include "render/Camera.h"
#include "render/SpriteRenderer.h"
#include "scene/SceneObject.h"
#include "ui/Text.h"

namespace vb {
namespace {

using RenderTest = GfxTest;

TEST_F(RenderTest, TheSceneShowsSkyGroundTheBlockAndTheLabel) {
    GfxScene scene = BuildGfxScene(world, size);
    const Texture frame = Draw();
    std::string error;
    const auto file = std::filesystem::path(::testing::TempDir()) / "gfx_scene.png";
    ASSERT_TRUE(WritePng(frame, file, error)) << error;
    const FrameCheck c = CheckFrame(frame, scene);
    EXPECT_TRUE(c.skyOnTop);
    EXPECT_TRUE(c.groundBelow);
    EXPECT_TRUE(c.blockVisible);
    EXPECT_TRUE(c.textVisible);
    EXPECT_GE(renderer.LastStats().drawCalls, 4);  // sky, ground, block, label
    EXPECT_GT(renderer.LastStats().triangles, 10);
}

// Shows that CheckFrame can say no, without which the passing checks elsewhere would mean little.
TEST_F(RenderTest, TheChecksFailOnABlankFrameAndWhenTheCameraLooksAway) {
    GfxScene scene = BuildGfxScene(world, size);
    EXPECT_FALSE(
        CheckFrame(Texture(static_cast<int>(size.x), static_cast<int>(size.y), Rgba{0, 0, 0, 1}), scene)
            .skyOnTop);
    renderer.Settings().sky = false;  // the camera's plain colour is no sky
    EXPECT_FALSE(CheckFrame(Draw(), scene).skyOnTop);
    renderer.Settings().sky = true;
    LookAway(scene);
    const FrameCheck c = CheckFrame(Draw(), scene);
    EXPECT_FALSE(c.groundBelow);
    EXPECT_FALSE(c.blockVisible);
    EXPECT_TRUE(c.textVisible);  // the interface does not follow the camera
}

TEST_F(RenderTest, ASceneWithoutCameraDrawsTheInterfaceOnly) {
    GfxScene scene = BuildGfxScene(world, size);
    scene.camera->SetActive(false);
    ASSERT_EQ(Camera::Main(), nullptr);
    // Has to live before Draw, which is what logs the missing camera.
    LogCapture log;
    const FrameCheck c = CheckFrame(Draw(), scene);
    EXPECT_TRUE(log.Contains("the scene has no camera"));
    EXPECT_FALSE(c.skyOnTop);
    EXPECT_TRUE(c.textVisible);
}

TEST_F(RenderTest, SpriteRenderersAreDrawnInTheWorldTinted) {
    GfxScene scene = BuildGfxScene(world, size);
    SceneObject& marker = world.CreateObject("marker");
    marker.SetPosition({3.5f, 2, -12});
    auto& sprite = marker.AddComponent<SpriteRenderer>();
    // A white image leaves the tint as the one source of colour: blue 1.0 must pass 0.8 and red
    // 0.1 must stay under 0.2.
    sprite.SetSprite(Sprite::Whole(std::make_shared<Texture>(300, 300, Rgba{1, 1, 1, 1})));
    sprite.SetColor({0.1f, 0.2f, 1.0f, 1.0f});
    const Texture frame = Draw();
    EXPECT_EQ(renderer.LastStats().sprites, 1);
    // Projected through the scene's own camera, so the pixel read below is one the sprite covers.
    const Vec3 at = scene.camera->GetComponent<Camera>()->WorldToScreenPoint(marker.Position());
    const Rgba p = frame.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_GT(p.b, 0.8f);
    EXPECT_LT(p.r, 0.2f);
    EXPECT_TRUE(CheckFrame(frame, scene).All());
}

TEST_F(RenderTest, ALabelIsDrawnAsItReadsNowWhetherItChangedOrStoodStill) {
    GfxScene scene = BuildGfxScene(world, size);
    Text* text = scene.label->GetComponent<Text>();
    const Texture first = Draw();
    // Counts differing bytes, not pixels. The index kept in the lambda walks b in step with a, so
    // b must hold at least as many bytes, as frames of one size do.
    const auto differing = [](const Texture& a, const Texture& b) {
        return std::count_if(a.Pixels().begin(), a.Pixels().end(),
                             [&, i = size_t{0}](uint8_t p) mutable { return p != b.Pixels()[i++]; });
    };
    // Two draws of an unchanged scene must agree to the byte, or the difference below could not be
    // put down to the text.
    EXPECT_EQ(differing(first, Draw()), 0);
    // As many letters as before, so as many vertices: only what they are tells the frames apart.
    text->SetText("Building 7");
    const Texture changed = Draw();
    EXPECT_GT(differing(first, changed), 0);
    EXPECT_TRUE(CheckFrame(changed, scene).textVisible);
    text->SetText(scene.labelText);
    EXPECT_EQ(differing(first, Draw()), 0);
}

TEST_F(RenderTest, ScreenshotsAreWrittenTopRowFirst) {
    Texture image(4, 3, Rgba{0, 0, 1, 1});
    for (int x = 0; x < 4; ++x)
        image.SetPixel(x, 2, Rgba{1, 0, 0, 1});  // the top row (rows are bottom first)
    const auto file = std::filesystem::path(::testing::TempDir()) / "gfx_rows.png";
    std::string error;
    ASSERT_TRUE(WritePng(image, file, error)) << error;
    int w = 0, h = 0, n = 0;
    // The final 4 asks for four channels whatever the file holds, which fixes the offsets below.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(data[0], 255);  // first row of the file: red
    EXPECT_EQ(data[2], 0);
    // Two rows of four pixels at four bytes each make 32, and blue is 2 further: byte 34.
    EXPECT_EQ(data[(2 * 4) * 4 + 2], 255);  // last row: blue
    stbi_image_free(data);

    EXPECT_FALSE(
        WritePng(image, std::filesystem::path(::testing::TempDir()) / "no/such/folder/x.png", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
    // The same path was written above, so the refusal comes from the empty image.
    EXPECT_FALSE(WritePng(Texture(), file, error));
}

}  // namespace
}  // namespace vb
