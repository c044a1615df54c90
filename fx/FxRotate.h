#pragma once
// Effects that turn the target. Angles are in degrees.
#include "fx/Effect.h"
#include "math/Math.h"

namespace vb {

// Turns one Euler angle of the local rotation from `from` to `to`, keeping the other two as they stand
// each frame (so another effect may drive them meanwhile). The last frame lands exactly on `to`.
class FxRotateAxis : public Effect {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };
    FxRotateAxis(Axis axis, float from, float to, float fxTime, bool _next);

protected:
    void Update() override;

private:
    int m_axis;
    float m_from;
    float m_to;
};

class FxRotateX : public FxRotateAxis {
public:
    FxRotateX(float from, float to, float fxTime, bool _next = false)
        : FxRotateAxis(Axis::X, from, to, fxTime, _next) {}
};
class FxRotateY : public FxRotateAxis {
public:
    FxRotateY(float from, float to, float fxTime, bool _next = false)
        : FxRotateAxis(Axis::Y, from, to, fxTime, _next) {}
};
class FxRotateZ : public FxRotateAxis {
public:
    FxRotateZ(float from, float to, float fxTime, bool _next = false)
        : FxRotateAxis(Axis::Z, from, to, fxTime, _next) {}
};

// Local rotation through the Euler angles between `from` and `to`.
class FxRotateXYZ : public Effect {
public:
    FxRotateXYZ(const Vec3& from, const Vec3& to, float fxTime, bool _next = false);

protected:
    void Update() override;

private:
    Vec3 m_from;
    Vec3 m_to;
};

// Local or world rotation by normalised linear interpolation between two rotations.
class FxRotateQ : public Effect {
public:
    FxRotateQ(const Quat& from, const Quat& to, float fxTime, bool localPos, bool _next = false);

protected:
    void Update() override;

private:
    Quat m_from;
    Quat m_to;
    bool m_local;
};

}  // namespace vb
