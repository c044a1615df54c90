#pragma once
// The camera rig: a pivot sliding over the ground with the camera as its child, looking at the pivot from
// `m_zoom` away. One finger drags the city under the finger, two fingers pinch to zoom, and whenever the
// player lets go (and 8 s after any zoom step or move) the rig glides back to the building under
// construction at the stored zoom, unless a window or a freeze blocks it.
//
// The game driver calls onClick for each finger's press and release and onDrag when fingers move; the rig
// reads the pinch and the wheel itself, every frame, and keeps a single resting finger's ground point
// under it while a zoom glides.
#include "fx/EffectProc.h"
#include "math/Math.h"
#include "scene/Component.h"
#include "scene/Ref.h"

namespace vb {

class SceneObject;

class CameraController : public Component {
public:
    static constexpr const char* kTypeName = "CameraController";
    static constexpr const char* kZoomKey = "zoom_offset";
    static constexpr const char* kMoveBackCall = "MoveBackToTarget";
    static constexpr const char* kUnFreezeCall = "UnFreezeCam";

    static constexpr float kMoveBackTimer = 8.0f;  // s after a zoom step or a move until the rig returns
    static constexpr float kPinchDeadZone = 3.0f;  // px of finger-distance change per frame ignored
    static constexpr float kPinchScale = 0.01f;    // zoom steps per px beyond the dead zone
    static constexpr float kZoomStep = 20.0f;      // scene units per zoom step
    static constexpr float kMinZoom = 40.0f;       // scene units: the closest a pinch gets
    static constexpr float kMaxZoom = 250.0f;      // scene units: the farthest a pinch gets
    static constexpr float kZoomFloor = 30.0f;     // scene units: no applied zoom is closer than this
    static constexpr float kWheelThreshold = 0.01f;

    // The rig of the running game, null without one.
    static CameraController* Instance();

    // Scene values.
    Ref<SceneObject> m_camera;
    float m_zoomDuration = 0.3f;         // s
    float m_delayBeforeMoveBack = 3.0f;  // s; also the retry interval while blocked
    float m_moveToTime = 1.0f;           // s
    Vec2 m_camOffset{0};                 // rig offset from its target: x along world x, y along world z
    bool m_dontReturn = false;
    float m_visibleRange = 15.0f;  // scene units
    float m_startZoom = 62.0f;     // scene units

    template <typename V>
    void Visit(V& v) {
        v.Field("m_camera", m_camera);
        v.Field("m_zoomDuration", m_zoomDuration);
        v.Field("m_delayBeforeMoveBack", m_delayBeforeMoveBack);
        v.Field("m_moveToTime", m_moveToTime);
        v.Field("m_camOffset", m_camOffset);
        v.Field("m_dontReturn", m_dontReturn);
        v.Field("m_visibleRange", m_visibleRange);
        v.Field("m_startZoom", m_startZoom);
    }

    // Touch entry points of the game driver: a finger's press (true) and release (false), and each drag
    // event. A release that leaves one finger down anchors the drag on that finger; the return waits for
    // the last one.
    void onClick(bool click);
    void onDrag();

    // Places the rig over the target at once.
    void SetStartPos(SceneObject* target);
    // Glides the rig over the target and re-arms the return timer.
    void MoveTo(SceneObject* target);
    // Returns to the current building and the stored zoom now; unforced, a block or m_dontReturn stops it.
    void MoveBack(bool forced);
    // Zooms the camera to `offset` (never closer than kZoomFloor); `saveZoom` stores it as the player's
    // zoom first. Unforced, an open window or m_dontReturn leaves the camera where it is.
    void MoveZoom(float offset, bool saveZoom, bool isMoveBack, bool forced);
    // The timed return: re-arms itself while blocked, else moves to the current building and stored zoom.
    void MoveBackToTarget();
    // Whether the building lies within m_visibleRange of the ground point the view is centred on.
    bool IsInRange(const SceneObject* building) const;

    void SetCamBlockMoving(bool isBlock) { m_blockMoving = isBlock; }
    void FreezeCamTime(float time);
    void UnFreezeCam() { m_blockMoving = false; }
    float SavedZoom() const;

    // The ground point (y = 0) under a screen point, seen from the main camera; the origin when the ray
    // does not meet the ground in front of the camera.
    static Vec3 CalculatePlanePos(const Vec2& screen);

    float Zoom() const { return m_zoom; }
    bool IsClicked() const { return m_click; }
    bool IsBlockMoving() const { return m_blockMoving; }
    const Vec3& TouchStart() const { return m_touchStart; }

    void OnCreated() override;
    void OnDestroyed() override;
    void Update() override;
    void LateUpdate() override;

private:
    // How long a flight to a target (and its zoom) takes: m_moveToTime, or 0 with reduce motion.
    float FlightTime() const;
    void ZoomInOut(float offset);
    void SetMoveBackTimer();
    Vec3 Offset3() const { return {m_camOffset.x, 0, m_camOffset.y}; }
    // The camera's local position at `zoom`: backed off along its own view direction from the pivot.
    Vec3 CameraPlace(float zoom) const;

    Vec3 m_touchStart{0};
    bool m_click = false;
    bool m_holding = false;  // one finger is down and m_touchStart is the ground point under it
    Ref<EffectProc> m_effect;
    float m_zoom = 62.0f;
    bool m_blockMoving = false;
    int m_lastTouchCount = 0;
};

}  // namespace vb
