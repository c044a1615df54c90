#pragma once
// A portrait screen with one canvas at the reference resolution, and helpers that build widgets and
// play touches through whole frames.
#include <gtest/gtest.h>

#include "input/Input.h"
#include "render/Screen.h"
#include "scene/SceneObject.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/RegisterUiComponents.h"
#include "ui/UiInput.h"

namespace vb {

inline constexpr float kFrame = 1.0f / 60;  // seconds

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        RegisterUiComponents();
        Screen::Get().SetSize(1080, 1920);
        canvas = &world.CreateObject("canvas");
        canvas->AddComponent<Canvas>();
    }

    // A widget centred on `centre` (canvas units from the canvas centre) of the given size.
    SceneObject& Widget(const std::string& name, Vec2 centre, Vec2 size, SceneObject* parent = nullptr,
                        bool image = true) {
        SceneObject& o = world.CreateObject(name, parent ? parent : canvas);
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(centre);
        if (image) o.AddComponent<Image>();
        return o;
    }
    Button& MakeButton(const std::string& name, Vec2 centre, Vec2 size, int* presses,
                       SceneObject* parent = nullptr) {
        Button& b = Widget(name, centre, size, parent).AddComponent<Button>();
        b.AddListener([presses] { ++*presses; });
        return b;
    }

    // Screen pixels of a canvas point at the reference resolution.
    static Vec2 Px(Vec2 canvasPoint) { return canvasPoint + Vec2(540, 960); }

    void Press(Vec2 screen, int finger = 0) {
        input.InjectTouchBegan(finger, screen);
        world.Frame(kFrame);
    }
    void Release(Vec2 screen, int finger = 0) {
        input.InjectTouchEnded(finger, screen);
        world.Frame(kFrame);
    }
    void Tap(Vec2 screen, int finger = 0) {
        Press(screen, finger);
        Release(screen, finger);
        world.Frame(kFrame);
    }

    World world;
    Input& input = Input::Get();
    SceneObject* canvas = nullptr;
};

}  // namespace vb
