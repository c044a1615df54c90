// The panel behind the banner: the banner's height for the screen, and the panel sized when it loads.
#include <ostream>

#include "AdsFixture.h"
#include "render/Screen.h"
#include "scenefile/SceneFile.h"
#include "ui/BannerCover.h"
#include "ui/RectTransform.h"

namespace vb::test {
namespace {

// A bottom strip across the screen, its image off until a banner loads.
constexpr const char* kCoverScene =
    R"({ "objects": [ { "name": "ui", "components": [ { "type": "Canvas" } ], "children": [
  { "name": "cover",
    "components": [ { "type": "RectTransform", "m_anchorMin": [0, 0], "m_anchorMax": [1, 0], "m_pivot": [0.5, 0],
                      "m_sizeDelta": [0, 10] },
                    { "type": "Image", "enabled": false },
                    { "type": "BannerCover", "m_canvas": "#ui" } ] } ] } ] })";

struct ScreenCase {
    std::string name;
    int width, height;
    float dpi;
    int bannerUnits;     // density units
    float bannerPixels;  // on this screen
    float panelHeight;   // canvas units (reference height 1920)
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
};

class BannerCoverTest : public AdsTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // Size and density are set before the scene loads, so the first frame already lays it out for
    // this screen. The three pointers belong to the loaded scene and are valid only after that
    // frame's lookups succeed.
    void Load(const ScreenCase& c) {
        Screen& screen = run.world().Service<Screen>();
        screen.SetSize(c.width, c.height);
        screen.SetDpi(c.dpi);
        const LoadResult loaded = LoadSceneText(run.world(), kCoverScene, "cover.json");
        ASSERT_TRUE(loaded.ok) << (loaded.errors.empty() ? std::string() : loaded.errors.front());
        run.world().Frame(kStep);
        cover = run.world().Find("ui/cover")->GetComponent<BannerCover>();
        image = run.world().Find("ui/cover")->GetComponent<Image>();
        rect = run.world().Find("ui/cover")->GetComponent<RectTransform>();
    }

    BannerCover* cover = nullptr;
    Image* image = nullptr;
    RectTransform* rect = nullptr;
};

// Only the calculation is tested, without starting the adverts. CalculateMaxBannerHeightPx is
// compared with density units, whatever its name says; CalcBannerHeight turns them into pixels.
TEST_P(BannerCoverTest, TheBannerIsTallerOnTabletsAndInPixelsOnDenseScreens) {
    const ScreenCase& c = GetParam();
    Load(c);
    EXPECT_EQ(cover->CalculateMaxBannerHeightPx(), c.bannerUnits);
    EXPECT_FLOAT_EQ(cover->CalcBannerHeight(static_cast<float>(c.bannerUnits)), c.bannerPixels);
}

// The scene starts with the image off and a height of 10, so both must have changed by the time
// the banner is reported loaded.
TEST_P(BannerCoverTest, ALoadedBannerShowsThePanelAtItsHeight) {
    const ScreenCase& c = GetParam();
    Load(c);
    StartAds(ADType::All, true);
    ASSERT_TRUE(RunUntil(5, [&] { return ConsoleCount("onBannerLoaded") == 1; }));
    EXPECT_TRUE(image->Enabled());
    EXPECT_NEAR(rect->SizeDelta().y, c.panelHeight, 0.01f);
    // Both vertical anchors are 0, so the parent's height adds nothing and the resulting size
    // equals the size delta.
    EXPECT_NEAR(rect->Size().y, c.panelHeight, 0.01f);
    EXPECT_NE(Console().find("COVER: "), std::string::npos);
    EXPECT_NE(Console().find("DPI: "), std::string::npos);
}

// On the tablet, 90 units at 320 dpi make 180 pixels, and 180 * 1920 / 2560 gives a panel of 135.
// The tall phone gets about 112.7 from its 143 pixels and 80 more for the edge.
INSTANTIATE_TEST_SUITE_P(
    Ads, BannerCoverTest,
    ::testing::Values(ScreenCase{"Phone", 1080, 1920, 420, 50, 131, 131},
                      // 143 px on a screen of 2436 rows drawn for 1920, plus the room kept at its bottom edge
                      ScreenCase{"TallPhoneWithAnEdge", 1125, 2436, 458, 50, 143, 143.0f * 1920 / 2436 + 80},
                      ScreenCase{"DensePhone", 1440, 3040, 560, 50, 175, 175.0f * 1920 / 3040},
                      ScreenCase{"Tablet", 1600, 2560, 320, 90, 180, 135},
                      ScreenCase{"LowDensityTablet", 800, 1280, 160, 90, 90, 90.0f * 1920 / 1280},
                      // Nine inches, but fewer rows than 720 density units.
                      ScreenCase{"TabletWithFewRows", 1400, 1400, 240, 50, 75, 75.0f * 1920 / 1400}),
    AdCaseName{});

TEST_F(AdsTest, AFailedBannerHidesThePanel) {
    ASSERT_TRUE(LoadSceneText(run.world(), kCoverScene, "cover.json").ok);
    Image* image = run.world().Find("ui/cover")->GetComponent<Image>();
    // The scene starts with the image off. It is switched on first, otherwise the final check
    // would pass without the failure doing anything.
    image->SetEnabled(true);
    // Only one banner load fails, so the wait in StartAds for the other two formats still
    // succeeds.
    Network().FailNextLoads(AdFormat::Banner, 1);
    StartAds(ADType::All, true);
    ASSERT_TRUE(RunUntil(5, [&] { return Console().find("Banner FAILED") != std::string::npos; }));
    EXPECT_FALSE(image->Enabled());
}

// The "onBannerLoaded" line proves that a banner did arrive, and the missing "COVER: " line that
// the destroyed panel did not react. The console is a separate object and survives.
TEST_F(AdsTest, APanelThatWentAwayHearsNoMoreBanners) {
    ASSERT_TRUE(LoadSceneText(run.world(), kCoverScene, "cover.json").ok);
    Run(0.1);
    run.world().Destroy(run.world().Find("ui"));
    StartAds(ADType::All, true);
    EXPECT_TRUE(RunUntil(5, [&] { return ConsoleCount("onBannerLoaded") == 1; }));
    EXPECT_EQ(Console().find("COVER: "), std::string::npos);
}

}  // namespace
}  // namespace vb::test
