#pragma once
// The shipped city as the game runs it (the app's own game session: save, components, baked meshes, the
// city scene with its interface, the desktop ad network), played with SDL finger events that go through
// the platform's event feed into Input, and from there to the interface, the game driver and the camera.
// A 1080 x 1920 portrait screen and frames of 1/60 s.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "app/RunOptions.h"
#include "gfx/SdlInput.h"
#include "math/Math.h"
#include "tests/game/SaveFixture.h"

namespace vb {
class SceneObject;
}

namespace vb::test {

class ShippedCity {
public:
    static constexpr float kFrame = 1.0f / 60.0f;  // s
    static constexpr float kWidth = 1080, kHeight = 1920;

    // A fresh game, or the game saved in `saveDir` by an earlier run (or by WriteStage).
    explicit ShippedCity(const std::filesystem::path& saveDir);

    // Writes into `folder` the save of a player who has finished the first `finished` buildings and
    // opened their streets; the next building then lacks only `bricksLeft` bricks (a plain building; 0
    // leaves it untouched).
    static void WriteStage(const std::filesystem::path& folder, int finished, int bricksLeft = 0);
    ~ShippedCity();
    ShippedCity(const ShippedCity&) = delete;
    ShippedCity& operator=(const ShippedCity&) = delete;

    bool Loaded() const { return m_loaded; }
    World& GetWorld() { return m_session->GetWorld(); }
    SceneObject& Obj(const std::string& path);
    template <typename T>
    T& Get(const std::string& path) {
        T* c = Obj(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }

    void Frames(int n);
    void Run(float seconds);

    // SDL finger events, in screen pixels (origin bottom-left); `finger` is SDL's finger id.
    void FingerDown(SDL_FingerID finger, Vec2 at);
    void FingerMove(SDL_FingerID finger, Vec2 to);
    void FingerUp(SDL_FingerID finger, Vec2 at);
    // Down, a frame, up, two frames: a player's tap.
    void Tap(Vec2 at);
    // One finger from `from` to `to` in `steps` frames, then up.
    void Drag(Vec2 from, Vec2 to, int steps = 12);
    // A tap at the centre of the widget at `path`; false when the widget is not on screen.
    bool Press(const std::string& path);

    // The flow controller's current building.
    SceneObject& Current();
    // Drags the city until the view is centred on the object at `path`, as a player looks for it.
    void LookAt(const std::string& path);
    // A tap on the top of a building, where the player sees it.
    void TapBuilding(const std::string& path);

    // Where a point of the world is on screen, and the ground point under a screen point (as the camera
    // computes it).
    static Vec2 ScreenOf(const Vec3& world);
    static Vec3 GroundUnder(Vec2 screen);
    // The ground point the view is centred on, less the rig's framing offset: what the camera looks at.
    Vec3 Viewed();
    SceneObject& Rig();
    // Leaves as the app does when it quits: the purse and the moment saved, the store flushed.
    void Leave();

private:
    void Finger(Uint32 type, SDL_FingerID finger, Vec2 at);

    RunOptions m_options;
    std::unique_ptr<GameSession> m_session;
    std::unique_ptr<SdlInput> m_feed;
    bool m_loaded = false;
};

}  // namespace vb::test
