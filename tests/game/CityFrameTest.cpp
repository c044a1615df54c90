// The test city as the player sees it: after a minute of play, a frame shows sky at the top, the ground
// below, the current building's own colours where the camera says it stands, and the HUD's level text.
#include <filesystem>

#include "../gfx/GfxFixture.h"
#include "TestCity.h"
#include "game/GameProc.h"
#include "gfx/Screenshot.h"
#include "render/Camera.h"
#include "scene/SceneObject.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UiInput.h"
#include "voxel/IVoxObject.h"
#include "voxel/VoxLoader.h"

namespace vb {
namespace {

Rgba MeanOfRows(const Texture& t, int y0, int y1) {
    Rgba sum{0, 0, 0, 1};
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(t.Height(), y1); ++y)
        for (int x = 0; x < t.Width(); ++x, ++n) {
            const Rgba p = t.GetPixel(x, y);
            sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b, 1};
        }
    const float k = n ? 1.0f / static_cast<float>(n) : 0.0f;
    return {sum.r * k, sum.g * k, sum.b * k, 1};
}

// Colour without its brightness: sunlit and shaded faces of one palette colour read alike.
Vec3 Chroma(Rgba c) {
    const float sum = c.r + c.g + c.b;
    return sum > 0.05f ? Vec3(c.r, c.g, c.b) / sum : Vec3(1.0f / 3);
}

struct CityFrame {
    bool skyOnTop = false;
    bool groundBelow = false;
    int buildingPixels = 0;  // pixels around the building's screen position in one of its model's colours
    int textPixels = 0, labelPixels = 0;
};

CityFrame Check(const Texture& frame, const Camera& camera, Vec3 building, const std::vector<Rgba>& colours,
                const Rect2& label) {
    CityFrame c;
    const int w = frame.Width(), h = frame.Height();
    // Rows are bottom first. The sky is blue and a gradient, paler towards the horizon: a plain background
    // colour is not a sky.
    const Rgba top = MeanOfRows(frame, h - h / 100 - 1, h);
    const Rgba lower = MeanOfRows(frame, h - h / 16 - 2, h - h / 16 + 2);
    c.skyOnTop =
        top.b > 0.5f && top.b > top.r + 0.1f && top.b > top.g && lower.b > lower.g && lower.r > top.r + 0.02f;
    const Rgba bottom = MeanOfRows(frame, 0, h / 50 + 1);
    c.groundBelow = bottom.g > 0.25f && bottom.g > bottom.r && bottom.g > bottom.b;

    const Vec3 at = camera.WorldToScreenPoint(building);
    const int radius = std::max(4, w / 20);
    if (at.z > 0)
        for (int y = static_cast<int>(at.y) - radius; y <= static_cast<int>(at.y) + radius; ++y)
            for (int x = static_cast<int>(at.x) - radius; x <= static_cast<int>(at.x) + radius; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const Vec3 p = Chroma(frame.GetPixel(x, y));
                for (const Rgba& colour : colours)
                    if (glm::length(p - Chroma(colour)) < 0.04f) {
                        ++c.buildingPixels;
                        break;
                    }
            }

    for (int y = static_cast<int>(label.min.y); y < static_cast<int>(label.max.y); ++y)
        for (int x = static_cast<int>(label.min.x); x < static_cast<int>(label.max.x); ++x) {
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            const Rgba p = frame.GetPixel(x, y);
            ++c.labelPixels;
            if (std::min({p.r, p.g, p.b}) > 0.85f) ++c.textPixels;
        }
    return c;
}

std::vector<Rgba> ModelColours(const std::string& assetPath) {
    std::vector<Rgba> out;
    for (const test::CityModel& m : test::TestCityModels()) {
        if (m.assetPath != assetPath) continue;
        for (const VoxVoxel& v : m.file.models[0].voxels) {
            const uint32_t c = m.file.palette.Color(v.color);
            out.push_back(Rgba::FromBytes(static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                          static_cast<uint8_t>(c >> 16)));
        }
    }
    return out;
}

using CityFrameTest = GfxTest;

TEST_F(CityFrameTest, AfterAMinuteTheFrameShowsSkyGroundTheCurrentBuildingAndTheHudText) {
    test::CityRun run;
    ASSERT_TRUE(run.Loaded());
    Screen::Get().SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    run.RunPlaying(60);
    const IVoxObject* current = run.Flow().GetCurrVoxObject(false);
    ASSERT_NE(current, nullptr);
    ASSERT_GT(current->GetVoxels(), 0) << "a minute of play lays bricks";
    const SceneObject& building = current->Object();

    renderer.Render(size);
    const Texture frame = Renderer::ReadPixels(size);
    std::string error;
    ASSERT_TRUE(WritePng(frame, std::filesystem::path(::testing::TempDir()) / "test_city.png", error))
        << error;

    const Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    UiInput::Get().LayoutAll();
    const SceneObject* label = run.world().Find("hud/canvas/level");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<Text>()->GetText(), "Building 1");
    const std::string model = building.GetComponent<VoxLoader>()->m_fileName;
    const CityFrame c = Check(frame, *camera, building.Position() + Vec3(0, 0.5f, 0), ModelColours(model),
                              label->GetComponent<RectTransform>()->ScreenRect());
    EXPECT_TRUE(c.skyOnTop);
    EXPECT_TRUE(c.groundBelow);
    EXPECT_GT(c.buildingPixels, 40);
    EXPECT_GT(c.textPixels, 30);
    EXPECT_LT(c.textPixels, c.labelPixels / 2);  // letters, not a white box

    // The same checks fail on a blank frame and when the camera looks away from the city.
    const Texture blank(frame.Width(), frame.Height(), Rgba{0, 0, 0, 1});
    const CityFrame none = Check(blank, *camera, building.Position(), ModelColours(model), Rect2{});
    EXPECT_FALSE(none.skyOnTop || none.groundBelow || none.buildingPixels > 0);
    SceneObject& cam = const_cast<SceneObject&>(camera->Object());
    cam.LookAt(cam.Position() + Vec3(0, 10, 1));
    renderer.Render(size);
    const CityFrame away =
        Check(Renderer::ReadPixels(size), *camera, building.Position(), ModelColours(model), Rect2{});
    EXPECT_FALSE(away.groundBelow);
    EXPECT_LE(away.buildingPixels, 40);
}

}  // namespace
}  // namespace vb
