/*
 * Walks a pedestrian from point to point as a chain of delayed calls, with no per-frame update.
 * Choosing a target starts a turn and a glide and schedules the end of the leg, which either
 * chooses the next target at once or pauses first. An idle walker or a lost point schedules
 * nothing, so the chain ends there. Init has to come first, because the later steps rely on its
 * checks of path and speed.
 */
#include "crew/Walker.h"

#include <algorithm>

#include "crew/WalkersHeap.h"
#include "fx/EffectProc.h"
#include "fx/FxMove.h"
#include "fx/FxRotate.h"
#include "log/Log.h"
#include "scene/SceneObject.h"

namespace vb {
namespace {
// A walk needs somewhere to go and back: with fewer points the walker stands where it was put.
constexpr size_t kMinPathPoints = 2;
}  // namespace

void Walker::Init(WalkersHeap& walkersHeap) {
    m_points.clear();
    if (SceneObject* path = walkersHeap.m_path.get())
        for (const auto& point : path->Children()) m_points.emplace_back(point.get());
    m_walkersType = walkersHeap.m_walkersType;
    m_speed = walkersHeap.m_speed;
    m_delay = walkersHeap.m_delay;
    if (m_walkersType != WalkersType::idle && m_points.size() < kMinPathPoints) {
        LogWarning("crew", "{}: a walking path needs at least {} points, has {}; the walker stands",
                   walkersHeap.Object().Path(), kMinPathPoints, m_points.size());
        m_walkersType = WalkersType::idle;
    }
    // Move divides by the speed to get the duration of a leg, so zero or less must not get past
    // here.
    if (m_walkersType != WalkersType::idle && m_speed <= 0) {
        LogWarning("crew", "{}: walking speed {} is not positive; the walker stands",
                   walkersHeap.Object().Path(), m_speed);
        m_walkersType = WalkersType::idle;
    }
    ChangeTarget();
}

void Walker::ChangeTarget() {
    switch (m_walkersType) {
        case WalkersType::loop:
            Move(GetNextPoint(false));
            break;
        case WalkersType::ping_pong:
            Move(GetNextPoint(true));
            break;
        case WalkersType::idle:
            break;
    }
}

// Past the last point a loop wraps to index 0. Ping-pong reverses the list itself: after A, B, C
// the index becomes 3, the list turns into C, B, A and index 1 gives B. That needs at least two
// points, which Init ensures.
SceneObject* Walker::GetNextPoint(bool reverse) {
    ++m_curPointIndex;
    if (m_curPointIndex >= 0 && m_curPointIndex < static_cast<int>(m_points.size()))
        return m_points[static_cast<size_t>(m_curPointIndex)].get();
    m_curPointIndex = 0;
    if (!reverse) return m_points.front().get();
    // At the end of the path: turn back and head for the point before the last.
    std::reverse(m_points.begin(), m_points.end());
    m_curPointIndex = 1;
    return m_points[1].get();
}

void Walker::Move(SceneObject* target) {
    if (!target) {
        LogWarning("crew", "{}: a path point is gone; the walker stops", Object().Path());
        return;
    }
    SceneObject& self = Object();
    const Vec3 toTarget = target->Position() - self.Position();
    // 8 units at speed 2 give a leg of 4 s: the turn takes 0.8 s and the next step comes after 3.5
    // s. A leg shorter than kEarlyStep gets a delay of 0.
    const float t = glm::length(toTarget) / m_speed;
    EffectProc& fx = EffectProc::GetProc(self);
    // The previous glide is usually unfinished when the next leg starts, and would pull against
    // the new one.
    fx.ClearEffects();
    // Standing on the point already there is no direction to face: keep the current one.
    const Quat facing = glm::length(toTarget) > 0 ? LookRotation(toTarget) : self.Rotation();
    fx.Add<FxRotateQ>(self.Rotation(), facing, t / kTurnShare, false, true);
    fx.Add<FxMoveTo>(target->Position(), false, t, true);
    SetAnimSpeed(kWalkAnimSpeed);
    Invoke(kChangeStateCall, std::max(t - kEarlyStep, 0.0f), [this] { ChangeState(); });
}

void Walker::ChangeState() {
    if (m_delay == 0)
        ChangeTarget();
    else
        Idle();
}

void Walker::Idle() {
    SetAnimSpeed(0);
    Invoke(kChangeTargetCall, m_delay, [this] { ChangeTarget(); });
    // Cutting the glide makes the walker pause just short of the point; the next leg is measured
    // from wherever it stands.
    EffectProc::GetProc(Object()).ClearEffects();
}

void Walker::SetAnimSpeed(float speed) {
    if (Animator* animator = m_animator.get()) animator->SetFloat(kSpeedParam, speed);
}

}  // namespace vb
