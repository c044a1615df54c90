#include <functional>

#include "UiFixture.h"
#include "ui/LayoutGroup.h"

namespace vb {
namespace {

using CanvasTest = UiFixture;

TEST_F(CanvasTest, ScaleFollowsTheScreenBlendingWidthAndHeight) {
    struct Case {
        int width, height;
        float match;
        float scale;
    };
    const Case cases[] = {
        {1080, 1920, 0.0f, 1.0f},           {540, 960, 0.5f, 0.5f},  {1080, 2340, 0.0f, 1.0f},
        {1080, 2340, 1.0f, 2340.0f / 1920}, {2160, 960, 0.5f, 1.0f}, {720, 1280, 0.3f, 720.0f / 1080},
    };
    auto* c = canvas->GetComponent<Canvas>();
    for (const Case& k : cases) {
        Screen::Get().SetSize(k.width, k.height);
        c->SetMatchWidthOrHeight(k.match);
        EXPECT_NEAR(c->ScaleFactor(), k.scale, 1e-5f) << k.width << "x" << k.height << " match " << k.match;
        const Rect2 r = c->CanvasRect();
        EXPECT_NEAR(r.Size().x * k.scale, static_cast<float>(k.width), 1e-2f);
    }
}

TEST_F(CanvasTest, AnchorsPinWidgetsToTheScreenEdgesAcrossScreenSizes) {
    // A bar across the top: stretched to the width less 40 units, 100 high, 20 below the top edge.
    SceneObject& bar = world.CreateObject("bar", canvas);
    auto& rt = bar.AddComponent<RectTransform>();
    rt.SetAnchors({0, 1}, {1, 1});
    rt.SetPivot({0.5f, 1});
    rt.SetSizeDelta({-40, 100});
    rt.SetAnchoredPosition({0, -20});
    SceneObject& icon = Widget("icon", {0, 0}, {50, 50}, &bar);
    icon.GetComponent<RectTransform>()->SetAnchors({0, 0.5f}, {0, 0.5f});  // left middle of the bar
    icon.GetComponent<RectTransform>()->SetAnchoredPosition({30, 0});

    world.Frame(kFrame);
    EXPECT_EQ(rt.ScreenRect(), (Rect2{{20, 1920 - 120}, {1060, 1900}}));
    EXPECT_EQ(icon.GetComponent<RectTransform>()->ScreenPosition(), Vec2(50, 1850));

    // A taller phone: the bar stays at the top edge, the icon stays on the bar.
    Screen::Get().SetSize(1080, 2340);
    world.Frame(kFrame);
    EXPECT_EQ(rt.ScreenRect(), (Rect2{{20, 2340 - 120}, {1060, 2320}}));
    EXPECT_EQ(rt.AnchoredPosition(), Vec2(0, -20));
    EXPECT_EQ(icon.GetComponent<RectTransform>()->ScreenPosition(), Vec2(50, 2270));

    // Half the pixels: everything scales with the canvas.
    Screen::Get().SetSize(540, 960);
    world.Frame(kFrame);
    EXPECT_EQ(rt.ScreenRect(), (Rect2{{10, 960 - 60}, {530, 950}}));
}

TEST_F(CanvasTest, ObjectTransformMovesAndScalesTheWidget) {
    SceneObject& coin = Widget("coin", {100, 0}, {80, 80});
    auto* rt = coin.GetComponent<RectTransform>();
    EXPECT_EQ(rt->ScreenPosition(), Px({100, 0}));
    // Screen positions are world positions: an effect may move a widget in world units.
    coin.SetPosition({200, 300, 0});
    world.Frame(kFrame);
    EXPECT_EQ(rt->ScreenPosition(), Vec2(200, 300));
    EXPECT_EQ(rt->AnchoredPosition(), Vec2(200 - 540, 300 - 960));
    coin.SetLocalScale({1.5f, 1.5f, 1});
    EXPECT_EQ(rt->ScreenRect(), (Rect2{{140, 240}, {260, 360}}));
}

TEST_F(CanvasTest, LayoutGroupLinesUpRowsMadeAtRunTime) {
    SceneObject& row = Widget("row", {0, 0}, {1000, 100}, nullptr, false);
    auto& layout = row.AddComponent<LayoutGroup>();
    (void)layout;
    for (int i = 0; i < 3; ++i) Widget("b" + std::to_string(i), {0, 0}, {100 + 10.0f * i, 80}, &row);
    row.Child(1)->SetActive(false);
    world.Frame(kFrame);
    // Left edge of the row is at canvas x -500; no spacing by default.
    EXPECT_FLOAT_EQ(row.Child(0)->GetComponent<RectTransform>()->ScreenRect().min.x, 40.0f);
    EXPECT_FLOAT_EQ(row.Child(2)->GetComponent<RectTransform>()->ScreenRect().min.x, 140.0f);
}

TEST_F(CanvasTest, ASettledInterfaceStillFollowsEveryChange) {
    // A bar across the top (the width less 40 units, 100 high, 20 below the top edge) with an icon 30 units
    // in from its right end; a bar across the bottom the same way. The interface is left to settle for a
    // few frames before each change, so a layout that kept what it found would show the old places.
    struct Scene {
        SceneObject* top;
        SceneObject* bottom;
        SceneObject* icon;
    };
    const auto bar = [this](const std::string& name, float anchorY) -> SceneObject& {
        SceneObject& o = world.CreateObject(name, canvas);
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetAnchors({0, anchorY}, {1, anchorY});
        rt.SetPivot({0.5f, anchorY});
        rt.SetSizeDelta({-40, 100});
        rt.SetAnchoredPosition({0, anchorY > 0 ? -20.0f : 20.0f});
        return o;
    };
    const auto atRightEnd = [this](const std::string& name, SceneObject& parent) -> SceneObject& {
        SceneObject& o = Widget(name, {0, 0}, {50, 50}, &parent);
        o.GetComponent<RectTransform>()->SetAnchors({1, 0.5f}, {1, 0.5f});
        o.GetComponent<RectTransform>()->SetAnchoredPosition({-30, 0});
        return o;
    };
    const auto shrink = [](SceneObject* o) { o->GetComponent<RectTransform>()->SetSizeDelta({-240, 100}); };
    struct Case {
        const char* what;
        std::function<SceneObject*(const Scene&)> change;  // returns the widget to look at
        Vec2 at;
    };
    const Case cases[] = {
        {"its bar is resized",
         [&](const Scene& s) {
             shrink(s.top);
             return s.icon;
         },
         {930, 1850}},
        {"its bar is resized while it is hidden",
         [&](const Scene& s) {
             s.icon->SetActive(false);
             world.Frame(kFrame);
             shrink(s.top);
             world.Frame(kFrame);
             s.icon->SetActive(true);
             return s.icon;
         },
         {930, 1850}},
        {"it moves to the bottom bar, which is resized",
         [&](const Scene& s) {
             s.icon->SetParent(s.bottom);
             world.Frame(kFrame);
             shrink(s.bottom);
             return s.icon;
         },
         {930, 1850}},
        {"a new icon is made on the settled bar, which is resized",
         [&](const Scene& s) {
             SceneObject& late = atRightEnd("late", *s.top);
             world.Frame(kFrame);
             shrink(s.top);
             return &late;
         },
         {930, 1850}},
        {"the screen grows taller",
         [&](const Scene& s) {
             Screen::Get().SetSize(1080, 2340);
             return s.icon;
         },
         {1030, 2270}},
    };
    for (const Case& k : cases) {
        Screen::Get().SetSize(1080, 1920);
        SceneObject& top = bar("top", 1);
        Scene s{&top, &bar("bottom", 0), &atRightEnd("icon", top)};
        for (int i = 0; i < 3; ++i) world.Frame(kFrame);
        ASSERT_EQ(s.icon->GetComponent<RectTransform>()->ScreenPosition(), Vec2(1030, 1850));
        SceneObject* widget = k.change(s);
        world.Frame(kFrame);
        EXPECT_EQ(widget->GetComponent<RectTransform>()->ScreenPosition(), k.at) << k.what;
        world.Destroy(s.top);
        world.Destroy(s.bottom);
        world.Frame(kFrame);
    }
}

}  // namespace
}  // namespace vb
