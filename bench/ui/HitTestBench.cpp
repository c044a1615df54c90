// What a press on the interface costs: finding the widget under a finger on a canvas of 300 widgets.
#include <benchmark/benchmark.h>

#include "input/Input.h"
#include "render/Screen.h"
#include "scene/SceneObject.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UiInput.h"

namespace vb {
namespace {

constexpr int kPanels = 30;          // windows and HUD strips
constexpr int kButtonsPerPanel = 4;  // each a button image with a text label: 30 * (1 + 4 * 2) = 270
constexpr int kIconsPerPanel = 1;    // plus one icon each: 300 widgets

SceneObject& Widget(World& world, SceneObject& parent, Vec2 centre, Vec2 size) {
    SceneObject& o = world.CreateObject("w", &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(centre);
    return o;
}

// A city interface: panels spread over the screen, each with buttons (image + label) and an icon.
struct Interface {
    World world;
    int widgets = 0;
    Interface() {
        Screen::Get().SetSize(1080, 1920);
        SceneObject& canvas = world.CreateObject("canvas");
        canvas.AddComponent<Canvas>();
        for (int p = 0; p < kPanels; ++p) {
            const Vec2 at{-400.0f + 160.0f * static_cast<float>(p % 6),
                          -800.0f + 320.0f * static_cast<float>(p / 6)};
            SceneObject& panel = Widget(world, canvas, at, {150, 300});
            panel.AddComponent<Image>();
            panel.AddComponent<CanvasGroup>();
            ++widgets;
            for (int b = 0; b < kButtonsPerPanel; ++b) {
                SceneObject& button =
                    Widget(world, panel, {0, -110.0f + 60.0f * static_cast<float>(b)}, {140, 50});
                button.AddComponent<Image>();
                button.AddComponent<Button>();
                Widget(world, button, {0, 0}, {120, 40}).AddComponent<Text>().SetText("Upgrade");
                widgets += 2;
            }
            Widget(world, panel, {0, 130}, {40, 40}).AddComponent<Image>();
            widgets += kIconsPerPanel;
        }
        world.Frame(1.0f / 60);
    }
};

// A press where no widget is: every widget is looked at (the worst case).
void BM_HitTestMiss(benchmark::State& state) {
    Interface ui;
    UiInput& input = UiInput::Get();
    for (auto _ : state) benchmark::DoNotOptimize(input.HitTest({1075, 1915}));
    state.counters["widgets"] = ui.widgets;
}
BENCHMARK(BM_HitTestMiss);

// A press on a label in the first panel, drawn early: most of the canvas is looked at before it.
void BM_HitTestBottomPanel(benchmark::State& state) {
    Interface ui;
    UiInput& input = UiInput::Get();
    for (auto _ : state) benchmark::DoNotOptimize(input.HitTest({140, 50}));
    state.counters["widgets"] = ui.widgets;
}
BENCHMARK(BM_HitTestBottomPanel);

// The interface's whole input step in a frame with a new touch: layout of the canvas, then the press.
void BM_InputStepWithPress(benchmark::State& state) {
    Interface ui;
    Input& touches = Input::Get();
    UiInput& input = UiInput::Get();
    touches.InjectTouchBegan(0, {1075, 1915});
    touches.OnInput();
    for (auto _ : state) input.OnInput();
    state.counters["widgets"] = ui.widgets;
}
BENCHMARK(BM_InputStepWithPress);

}  // namespace
}  // namespace vb
