#pragma once
// Effects that change the target's local scale.
#include "fx/Effect.h"
#include "math/Math.h"

namespace vb {

// From one scale to another; the float form scales all three axes alike.
class FxScale : public Effect {
public:
    FxScale(float fromScale, float toScale, float fxTime, bool _next = false);
    FxScale(const Vec3& fromScale, const Vec3& toScale, float fxTime, bool _next = false);

protected:
    void Update() override;

private:
    Vec3 m_from;
    Vec3 m_to;
};

// From the scale the target has when the effect starts to `toScale`.
class FxScaleTo : public Effect {
public:
    FxScaleTo(const Vec3& toScale, float fxTime, bool _next = false);

protected:
    void Update() override;

private:
    Vec3 m_to;
    Vec3 m_start{1};
    bool m_hasStart = false;
};

}  // namespace vb
