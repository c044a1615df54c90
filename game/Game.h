#pragma once
// The scene driver: starts the game when the scene starts, turns touches on the playing field into taps
// on buildings and hands every touch to the camera, reacts to the app losing and regaining focus and to
// full-screen adverts, and offers a few pass-through camera operations to the windows.
#include "game/Multicast.h"
#include "gfx/AppLifecycle.h"
#include "math/Math.h"
#include "scene/Component.h"
#include "scene/Ref.h"
#include "scene/World.h"

namespace vb {

class CameraController;
class GameProc;
class SceneObject;
class UIProc;

class Game : public Component, public AppLifecycle {
public:
    static constexpr const char* kTypeName = "Game";
    static constexpr int kTargetFrameRate = 60;
    // A release after less pointer travel than screen width / this is a tap.
    static constexpr float kTapTravelDivisor = 80.0f;
    // Drag distance booked for a two-finger release, so it is never a tap (pixels).
    static constexpr float kPinchDragDistance = 200.0f;

    Game();
    ~Game() override;

    Ref<UIProc> m_ui;
    Ref<GameProc> m_gameProc;
    Ref<CameraController> m_cameraController;
    float m_dragdist = 0;
    Vec3 m_lastMousePosition{0};

    template <typename V>
    void Visit(V& v) {
        v.Field("m_ui", m_ui);
        v.Field("m_gameProc", m_gameProc);
        v.Field("m_cameraController", m_cameraController);
    }

    // The scene driver of the running game, or null.
    static Game* Instance();

    // Touch entry: press (true) and release (false) on the playing field, and each pointer movement.
    void onClick(bool pressed);
    void onDrag();
    void onBoosterOver();

    void SetCamBlockMoving(bool isBlock);
    void FreezeCam(float time);
    void UnFreezeCam();
    void MoveCamBack(bool forced);
    void MoveCamTo(SceneObject* go);
    void UpdateState();
    bool IsCarMoving() const;

    void AdShown(bool rewarded);
    void AdHidden(bool rewarded);
    void onGameOver();
    void onFinish();
    void Restart() {}
    void Continue() {}

    // The app loses (false) or regains (true) focus; the window's frame loop tells it through the app
    // lifecycle, the headless runner when it stops.
    void OnApplicationFocus(bool focus);
    void OnFocus(bool focused) override { OnApplicationFocus(focused); }
    // Quitting is leaving too: the purse is saved and the moment recorded for the bricks laid meanwhile.
    void OnQuit() override { OnApplicationFocus(false); }

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void Start() override;
    void Update() override;
    void OnDestroyed() override;

private:
    // Feeds onClick/onDrag from the field touches of this frame.
    void ReadTouches();
    void TryTap();

    SubscriptionId m_adShownSub = 0;
    SubscriptionId m_adHiddenSub = 0;
};

// What the game asks of the display; the platform's window or phone layer reads it.
struct DisplayRequests : WorldService {
    bool keepScreenOn = false;
    int targetFrameRate = 0;  // frames per second; 0: the platform's default
};

}  // namespace vb
