#pragma once
// A small interface scene for the window-manager tests: the window manager with every window it knows,
// the game-world windows as stand-ins that count their hooks, the debug console, a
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
#include "ui/WndBuildEvent.h"
#include "ui/WndBuildUpgrade.h"
#include "ui/WndCarBuy.h"
#include "ui/WndMainMenu.h"

namespace vb::hudtest {

inline constexpr float kFrame = 1.0f / 64.0f;  // s
inline const Vec3 kBuildingPos{60, 0, 40};

// A game-world window of the window manager's own kind that only counts its hooks (the windows' content
// has tests of its own).
template <typename Base>
class Counting : public Base {
public:
    int shows = 0, hides = 0;

protected:
    void onShowWnd() override { ++shows; }
    void onHideWnd() override { ++hides; }
};
struct CountingUpgradeWindow : Counting<WndBuildUpgrade> {
    static constexpr const char* kTypeName = "CountingUpgradeWindow";
};
struct CountingEventWindow : Counting<WndBuildEvent> {
    static constexpr const char* kTypeName = "CountingEventWindow";
};
struct CountingCarWindow : Counting<WndCarBuy> {
    static constexpr const char* kTypeName = "CountingCarWindow";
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
