#pragma once
// A pedestrian: walks the path points of its group in a circuit, back and forth, or not at all. Its
// movement is timed effects (a turn and a glide per leg), not a navigation agent; it takes part in no
// other logic. The next leg starts a little before the current one would end, so a walker turns from just
// short of each point.
#include <cstdint>
#include <vector>

#include "render/Animator.h"
#include "scene/Component.h"
#include "scene/Ref.h"

namespace vb {

class SceneObject;
class WalkersHeap;

enum class WalkersType : int32_t {
    idle = 0,       // stands at the first point
    loop = 1,       // the points in order, then from the last straight back to the first
    ping_pong = 2,  // the points in order, then back in reverse order
};

class Walker : public Component {
public:
    static constexpr const char* kTypeName = "Walker";
    static constexpr const char* kSpeedParam = "Speed_f";
    static constexpr float kWalkAnimSpeed = 0.2f;  // "Speed_f" while walking
    static constexpr float kTurnShare = 5.0f;      // the turn towards a point lasts a fifth of the leg
    static constexpr float kEarlyStep = 0.5f;      // s before a leg's end the walker takes its next step
    static constexpr const char* kChangeStateCall = "ChangeState";
    static constexpr const char* kChangeTargetCall = "ChangeTarget";

    Ref<Animator> m_animator;                // from the template
    std::vector<Ref<SceneObject>> m_points;  // the rest is copied from the group by Init
    WalkersType m_walkersType = WalkersType::idle;
    float m_speed = 1.0f;     // units per second
    float m_delay = 0.0f;     // s of pause at each point; 0: none
    int m_curPointIndex = 0;  // the point walked to last

    template <typename V>
    void Visit(V& v) {
        v.Field("m_animator", m_animator);
        v.Field("m_points", m_points);
        v.Field("m_walkersType", m_walkersType);
        v.Field("m_speed", m_speed);
        v.Field("m_delay", m_delay);
        v.Field("m_curPointIndex", m_curPointIndex);
    }

    // Takes the group's path and pace and sets off.
    void Init(WalkersHeap& walkersHeap);

private:
    void ChangeTarget();
    SceneObject* GetNextPoint(bool reverse);
    void Move(SceneObject* target);
    void Idle();
    void ChangeState();
    void SetAnimSpeed(float speed);
};

}  // namespace vb
