#include "camera/CameraController.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraContext.h"
#include "fx/FxMove.h"
#include "game/Accessibility.h"
#include "game/Stats.h"
#include "input/Input.h"
#include "log/Log.h"
#include "render/Camera.h"
#include "scene/SceneObject.h"
#include "scene/World.h"

namespace vb {
namespace {

// Below this the view ray runs (nearly) parallel to the ground and meets it nowhere useful.
constexpr float kParallelRay = 1e-6f;

bool HasEnded(const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}

// The one finger down on the playing field (lifted ones left out), or null when there are none or more.
const Touch* SoleFieldFinger(const Input& input) {
    const Touch* sole = nullptr;
    for (int i = 0; i < input.FieldTouchCount(); ++i) {
        const Touch& t = input.GetFieldTouch(i);
        if (HasEnded(t)) continue;
        if (sole) return nullptr;
        sole = &t;
    }
    return sole;
}

// Where the finger on the playing field is; the mouse position when none is down.
Vec2 FieldPointer(const Input& input) {
    return input.FieldTouchCount() > 0 ? input.GetFieldTouch(0).position : input.PointerPosition();
}

}  // namespace

CameraController* CameraController::Instance() {
    World* world = World::CurrentOrNull();
    return world ? world->GetInstance<CameraController>() : nullptr;
}

void CameraController::OnCreated() {
    GetWorld().SetInstance(this);
    Stats& stats = Stats::Instance();
    if (!stats.HasParam(kZoomKey)) stats.SetParam(kZoomKey, m_startZoom);
    m_zoom = SavedZoom();
    if (SceneObject* cam = m_camera.get())
        cam->SetLocalPosition(CameraPlace(m_zoom));
    else
        LogWarning("camera", "{}: no camera object set on the rig", Object().Path());
    m_effect = &EffectProc::GetProc(Object());
    m_blockMoving = false;
}

void CameraController::OnDestroyed() {
    GetWorld().ClearInstance(this);
}

Vec3 CameraController::CameraPlace(float zoom) const {
    // The local view direction, so the camera keeps looking at the pivot however the rig is turned.
    const SceneObject* cam = m_camera.get();
    return -(cam->LocalRotation() * kVec3Forward) * zoom;
}

float CameraController::SavedZoom() const {
    return Stats::Instance().GetParamFloat(kZoomKey, m_startZoom);
}

Vec3 CameraController::CalculatePlanePos(const Vec2& screen) {
    const Camera* cam = Camera::Main();
    if (!cam) return kVec3Zero;
    const Ray ray = cam->ScreenPointToRay(screen);
    if (std::abs(ray.direction.y) < kParallelRay) return kVec3Zero;
    const float distance = -ray.origin.y / ray.direction.y;
    if (distance < 0) return kVec3Zero;
    Vec3 p = ray.GetPoint(distance);
    p.y = 0;
    return p;
}

void CameraController::Update() {
    const Input& input = Input::Get();
    if (input.FieldTouchCount() == 2) {
        const Touch& t0 = input.GetFieldTouch(0);
        const Touch& t1 = input.GetFieldTouch(1);
        const float previous =
            glm::length((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition));
        const float current = glm::length(t0.position - t1.position);
        const float diff = current - previous;
        // Spreading the fingers (diff > 0) brings the camera closer.
        if (std::abs(diff) > kPinchDeadZone && m_click)
            ZoomInOut((diff - kPinchDeadZone * (diff > 0 ? 1.0f : -1.0f)) * -kPinchScale);
    }
    // Only a desktop has a wheel; a phone always reads 0.
    const float wheel = input.MouseWheelDelta();
    if (std::abs(wheel) > kWheelThreshold) ZoomInOut(wheel);
}

void CameraController::LateUpdate() {
    const Input& input = Input::Get();
    // A finger resting on the field keeps its ground point under it while a zoom step still glides (the
    // zoom moves the camera, and with it the ground under every point off the screen's centre). After
    // every component's update, so this frame's glide step is in.
    if (m_holding)
        if (const Touch* finger = SoleFieldFinger(input)) {
            const Vec3 p = CalculatePlanePos(finger->position);
            Object().SetPosition(Object().Position() + (m_touchStart - p));
        }
    // Counted after every component's update, so the drag rule sees the previous frame whatever order the
    // game driver and the rig update in.
    m_lastTouchCount = input.FieldTouchCount();
}

void CameraController::ZoomInOut(float offset) {
    m_zoom = std::clamp(m_zoom + offset * kZoomStep, kMinZoom, kMaxZoom);
    MoveZoom(m_zoom, false, false, true);
    SetMoveBackTimer();
}

void CameraController::MoveZoom(float offset, bool saveZoom, bool isMoveBack, bool forced) {
    if (saveZoom) Stats::Instance().SetParam(kZoomKey, offset);
    if (!forced && (GetWorld().Service<CameraContext>().IsWindowOpen() || m_dontReturn)) return;
    offset = std::max(offset, kZoomFloor);
    m_zoom = offset;
    SceneObject* cam = m_camera.get();
    if (!cam) return;
    EffectProc::GetProc(*cam).Add<FxMoveTo>(CameraPlace(offset), true,
                                            isMoveBack ? FlightTime() : m_zoomDuration, true);
}

float CameraController::FlightTime() const {
    // A player who asked for less motion gets a cut instead of a flight.
    return Accessibility::ReduceMotion() ? 0.0f : m_moveToTime;
}

void CameraController::SetMoveBackTimer() {
    CancelInvoke(kMoveBackCall);
    Invoke(kMoveBackCall, kMoveBackTimer, [this] { MoveBackToTarget(); });
}

void CameraController::SetStartPos(SceneObject* target) {
    if (!target) return;
    Object().SetPosition(target->Position() + Offset3());
}

void CameraController::MoveTo(SceneObject* target) {
    if (!target) return;
    if (EffectProc* fx = m_effect.get())
        fx->Add<FxMoveTo>(target->Position() + Offset3(), false, FlightTime(), true);
    SetMoveBackTimer();
}

void CameraController::MoveBackToTarget() {
    // A rig that never returns by itself ignores the timer that zoom steps and moves still arm.
    if (m_dontReturn) return;
    if (m_blockMoving) {
        Invoke(kMoveBackCall, m_delayBeforeMoveBack, [this] { MoveBackToTarget(); });
        return;
    }
    if (SceneObject* target = GetWorld().Service<CameraContext>().CurrentTarget()) MoveTo(target);
    MoveZoom(SavedZoom(), false, true, false);
}

void CameraController::MoveBack(bool forced) {
    if ((m_blockMoving || m_dontReturn) && !forced) return;
    if (SceneObject* target = GetWorld().Service<CameraContext>().CurrentTarget()) MoveTo(target);
    MoveZoom(SavedZoom(), false, true, true);
}

void CameraController::FreezeCamTime(float time) {
    m_blockMoving = true;
    CancelInvoke(kUnFreezeCall);
    Invoke(kUnFreezeCall, time, [this] { UnFreezeCam(); });
}

bool CameraController::IsInRange(const SceneObject* building) const {
    if (!building) return false;
    const Camera* cam = Camera::Main();
    const Vec2 centre = (cam ? cam->PixelSize() : Vec2(0)) * 0.5f;
    const Vec3 viewed = CalculatePlanePos(centre) - Offset3();
    return glm::length(building->Position() - viewed) < m_visibleRange;
}

void CameraController::onClick(bool click) {
    const Input& input = Input::Get();
    if (click) {
        m_click = true;
        CancelInvoke();  // pending returns and unfreezes alike
        if (EffectProc* fx = m_effect.get()) fx->ClearEffects();
        m_holding = input.FieldTouchCount() == 1;
        if (m_holding) m_touchStart = CalculatePlanePos(FieldPointer(input));
        return;
    }
    m_click = false;
    // One of two fingers lifted: the other one carries on dragging from where it stands.
    const Touch* kept = SoleFieldFinger(input);
    m_holding = kept != nullptr;
    if (kept) m_touchStart = CalculatePlanePos(kept->position);
    // The return waits for the last finger.
    bool anyLeft = false;
    for (int i = 0; i < input.FieldTouchCount(); ++i) anyLeft |= !HasEnded(input.GetFieldTouch(i));
    if (!anyLeft && !m_dontReturn)
        Invoke(kMoveBackCall, m_delayBeforeMoveBack, [this] { MoveBackToTarget(); });
}

void CameraController::onDrag() {
    const Input& input = Input::Get();
    if (input.FieldTouchCount() != 1 || m_lastTouchCount != 1) return;
    const Vec3 p = CalculatePlanePos(FieldPointer(input));
    Object().SetPosition(Object().Position() + (m_touchStart - p));
    m_blockMoving = false;  // dragging ends a freeze
}

}  // namespace vb
