#pragma once
// A small interface scene for the window-manager tests: the window manager with every window it knows,
// two stand-in game-world windows (the building upgrade window and the car shop), the debug console, a
// camera rig with a building to return to, and a scene driver that hands the windows' camera requests to
// the rig. Frames are exactly 1/64 s.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "camera/CameraController.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "services/AnalyticsEvent.h"
#include "ui/UIProc.h"
#include "ui/Window.h"
#include "ui/WndMainMenu.h"

namespace vb::hudtest {

inline constexpr float kFrame = 1.0f / 64.0f;  // s
inline const Vec3 kBuildingPos{60, 0, 40};

// A game-world window that counts its hooks.
class TestGameWindow : public InGameWindow {
public:
    static constexpr const char* kTypeName = "TestGameWindow";
    int shows = 0, hides = 0;
    template <typename V>
    void Visit(V&) {}

protected:
    void onShowWnd() override { ++shows; }
    void onHideWnd() override { ++hides; }
};

// A settings menu that counts its hooks (made in code, in place of the scene's menu).
class CountingMenu : public WndMainMenu {
public:
    int shows = 0, hides = 0;

protected:
    void onShowWnd() override {
        ++shows;
        WndMainMenu::onShowWnd();
    }
    void onHideWnd() override { ++hides; }
};

std::string WindowSceneJson();

class WindowSceneTest : public ::testing::Test {
protected:
    WindowSceneTest();

    // Loads the scene; the scene starts with the first frame.
    void Load();
    void Frames(int n = 1);
    void Wait(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

    template <typename T>
    T& Get(const std::string& path) const {
        SceneObject* o = world.Find(path);
        EXPECT_NE(o, nullptr) << path;
        T* c = o ? o->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    bool Active(const std::string& path) const { return world.Find(path)->ActiveSelf(); }
    // A press on the button or toggle at `path`; false when it is not pressable.
    bool Press(const std::string& path) const;

    UIProc& Ui() const { return Get<UIProc>("ui"); }
    CameraController& Rig() const { return Get<CameraController>("rig"); }
    // The newest event of the main channel of that name, if any.
    std::optional<EventParams> LastEvent(const std::string& name) const;

    World world;
    SceneObject* building = nullptr;
};

int IntParam(const EventParams& params, std::string_view name);

}  // namespace vb::hudtest
