/*
 * Builds small widget trees and checks the flat draw list made from them: its order, its colours
 * after group fading and its corners on screen. The other tests check values held by the
 * components, namely a fill amount kept between 0 and 1, and the fallbacks used when a scene names
 * a sprite or font that cannot be loaded. Widgets hang under the fixture's canvas, except in the
 * last test, which loads its own scene from text.
 */
#include <cmath>

#include "UiFixture.h"
#include "log/Log.h"
#include "render/RenderAssets.h"
#include "scenefile/SceneFile.h"
#include "ui/CanvasGroup.h"
#include "ui/Text.h"
#include "ui/UiDraw.h"

namespace vb {
namespace {

using DrawListTest = UiFixture;

TEST_F(DrawListTest, GroupOpacityMultipliesDownTheHierarchy) {
    SceneObject& window = Widget("window", {0, 0}, {600, 600});
    window.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    SceneObject& panel = Widget("panel", {0, 0}, {400, 400}, &window);
    panel.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    SceneObject& icon = Widget("icon", {100, 0}, {50, 50}, &panel);
    icon.GetComponent<Image>()->SetColor({1, 0, 0, 0.8f});
    SceneObject& badge = Widget("badge", {0, 0}, {20, 20}, &panel);
    // A group on the widget itself fades that widget too: 0.9 * 0.5 * 0.5 = 0.225.
    auto& own = badge.AddComponent<CanvasGroup>();
    own.SetAlpha(0.9f);
    Widget("hidden", {0, 0}, {20, 20}, &panel).SetActive(false);
    Widget("clear", {0, 0}, {20, 20}, &panel).GetComponent<Image>()->SetAlpha(0);

    std::vector<UiDrawItem> items;
    BuildUiDrawList(items);
    ASSERT_EQ(items.size(), 4u);  // parents before children; the hidden and the clear one are left out
    EXPECT_EQ(&items[0].graphic->Object(), &window);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(items[1].color.a, 0.25f);
    EXPECT_EQ(&items[2].graphic->Object(), &icon);
    // 0.8 * 0.5 * 0.5 = 0.2; the groups fade alpha alone, so red stays at 1.
    EXPECT_FLOAT_EQ(items[2].color.a, 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(items[2].color.r, 1.0f);
    EXPECT_FLOAT_EQ(items[3].color.a, 0.9f * 0.25f);
    EXPECT_FLOAT_EQ(icon.GetComponent<Image>()->DrawColor().a, 0.8f * 0.25f);
    // Corners on screen: bottom-left, top-left, top-right, bottom-right.
    EXPECT_EQ(items[2].corners[0], Px({75, -25}));
    // The icon is centred at (100, 0) and is 50 by 50, so its right edge is at 125 and its top at
    // 25.
    EXPECT_EQ(items[2].corners[2], Px({125, 25}));
}

TEST_F(DrawListTest, FillAmountStaysBetweenNothingAndAll) {
    auto* bar = Widget("bar", {0, 0}, {500, 40}).GetComponent<Image>();
    // Each pair is the value set and the value read back. NaN needs its own case because
    // comparisons with it are false, so an ordinary clamp can let it through.
    const float cases[][2] = {{0.25f, 0.25f}, {-1, 0}, {2, 1}, {NAN, 0}};
    for (const auto& c : cases) {
        bar->SetFillAmount(c[0]);
        EXPECT_FLOAT_EQ(bar->FillAmount(), c[1]);
    }
}

TEST_F(DrawListTest, MissingSpritesAndFontsFallBackWithALogLine) {
    LogCapture log;
    // Fields as a scene sets them, before the widget is created.
    const char* scene =
        R"({ "objects": [ { "name": "ui", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "icon", "components": [ { "type": "RectTransform" }, { "type": "Image", "m_sprite": "Sprites/nope" } ] },
        { "name": "label", "components": [ { "type": "RectTransform" },
                                           { "type": "Text", "m_text": "7", "m_font": "Fonts/nope.ttf", "m_fontSize": 60 } ] } ] } ] })";
    ASSERT_TRUE(LoadSceneText(world, scene, "ui.json").ok);
    Image* icon = world.Find("ui/icon")->GetComponent<Image>();
    EXPECT_EQ(icon->GetSprite().texture, RenderAssets::Get().WhiteTexture());
    EXPECT_TRUE(log.Contains("Sprites/nope"));
    Text* label = world.Find("ui/label")->GetComponent<Text>();
    // The failed path is cleared rather than kept, while the size given beside it still applies.
    EXPECT_EQ(label->FontPath(), "");
    EXPECT_EQ(label->FontSize(), 60);
    EXPECT_TRUE(log.Contains("Fonts/nope.ttf"));
}

}  // namespace
}  // namespace vb
