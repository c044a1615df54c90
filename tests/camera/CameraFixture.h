#pragma once
// A camera rig on a small scene: the rig with its tilted camera, the game driver that hands it the field's
// touches as the game does, a building to return to, and a world stepped in frames of exactly 1/64 s.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "camera/CameraContext.h"
#include "camera/CameraController.h"
#include "fx/EffectProc.h"
#include "game/GameFlowComponents.h"
#include "game/Stats.h"
#include "input/Input.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "scenefile/SceneFile.h"

namespace vb::camtest {

inline constexpr float kFrame = 1.0f / 64.0f;  // s
inline constexpr float kZoomDuration = 0.25f;  // s
inline constexpr float kDelayBeforeMoveBack = 2.0f;
inline constexpr float kMoveToTime = 0.5f;
inline const Vec2 kCamOffset{0, -10};
inline const Vec3 kBuildingPos{60, 0, 40};

inline void ExpectNear(const Vec3& a, const Vec3& b, float tolerance, const std::string& what = {}) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

inline std::string RigScene() {
    return R"({ "objects": [
      { "name": "rig",
        "components": [ { "type": "CameraController", "m_camera": "#rig/cam", "m_zoomDuration": 0.25,
                          "m_delayBeforeMoveBack": 2.0, "m_moveToTime": 0.5, "m_camOffset": [0, -10] } ],
        "children": [ { "name": "cam", "tag": "MainCamera", "rotation": [50, 0, 0],
                        "components": [ { "type": "Camera" } ] } ] },
      { "name": "game", "components": [ { "type": "Game", "m_cameraController": "#rig" } ] } ] })";
}

class CameraRig {
public:
    // `storedZoom`: the player's zoom saved by an earlier game, if any.
    explicit CameraRig(std::optional<float> storedZoom = std::nullopt) {
        RegisterAllGameComponents();
        input = &Input::Get();
        if (storedZoom) Stats::Instance().SetParam(CameraController::kZoomKey, *storedZoom);
        const LoadResult r = LoadSceneText(world, RigScene(), "rig.json");
        EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
        rig = world.Find("rig");
        cam = world.Find("rig/cam");
        ctl = rig->GetComponent<CameraController>();
        building = &world.CreateObject("building");
        building->SetPosition(kBuildingPos);
        CameraContext& context = CameraContext::Get();
        context.SetCurrentTarget([this] { return target; });
        context.SetWindowOpen([this] { return windowOpen; });
        target = building;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Frame(kFrame);
    }
    void Wait(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }

    // Ground point under a screen point, as the rig computes it.
    static Vec3 Ground(Vec2 screen) { return CameraController::CalculatePlanePos(screen); }
    float CameraDistance() const { return glm::length(cam->LocalPosition()); }
    float StoredZoom() const { return Stats::Instance().GetParamFloat(CameraController::kZoomKey, -1); }
    Vec3 ReturnPlace() const { return kBuildingPos + Vec3(kCamOffset.x, 0, kCamOffset.y); }

    // A tap: down for a frame, then up where it began.
    void Tap(Vec2 at, int finger = 0) {
        input->InjectTouchBegan(finger, at);
        Step();
        input->InjectTouchEnded(finger, at);
        Step();
    }

    World world;
    Input* input = nullptr;
    SceneObject* rig = nullptr;
    SceneObject* cam = nullptr;
    CameraController* ctl = nullptr;
    SceneObject* building = nullptr;
    SceneObject* target = nullptr;  // the game's current building
    bool windowOpen = false;
};

}  // namespace vb::camtest
