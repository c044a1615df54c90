#pragma once
// Effects that move the target's transform.
#include "fx/Effect.h"
#include "math/Math.h"

namespace vb {

// Glides from where the target stands when the effect starts to `pos`, in local or world coordinates.
class FxMoveTo : public Effect {
public:
    FxMoveTo(const Vec3& pos, bool localPos, float fxTime, bool _next = false);

    Vec3 startPos{0};
    Vec3 endPos{0};

protected:
    void Update() override;

private:
    bool m_local;
    bool m_hasStart = false;
};

// Moves the target by `_offset` from its local position at the start.
class FxMove : public Effect {
public:
    FxMove(const Vec3& _offset, float fxTime, bool _next = false);

protected:
    void Update() override;

private:
    Vec3 m_offset;
    Vec3 m_start{0};
    bool m_hasStart = false;
};

// A short ballistic hop: for 2 s the target falls from an initial upward velocity. The velocity is in units
// per frame (it is added to the position once a frame), so the hop is tuned for the game's 60 frames/s.
// Runs alongside the effects queued after it.
class FxGravity : public Effect {
public:
    static constexpr float kDuration = 2.0f;                // seconds
    static constexpr float kFall = 0.5f;                    // units per frame, gained per second of game time
    static inline const Vec3 kDefaultVelocity{0, 0.2f, 0};  // units per frame

    FxGravity();
    explicit FxGravity(const Vec3& velocity);

    const Vec3& Velocity() const { return m_velocity; }

protected:
    void Update() override;

private:
    Vec3 m_velocity;
};

}  // namespace vb
