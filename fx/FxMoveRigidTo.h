#pragma once
// Glides the target's physics body to a world position: the body is asked to move each frame, so contacts
// along the way are found, instead of the transform being set behind the physics world's back.
#include "fx/Effect.h"
#include "math/Math.h"
#include "scene/Ref.h"

namespace vb {

class Rigidbody;

class FxMoveRigidTo : public Effect {
public:
    FxMoveRigidTo(const Vec3& pos, float fxTime, bool _next = false);

    Vec3 startPos{0};
    Vec3 endPos{0};

protected:
    void Update() override;

private:
    Ref<Rigidbody> m_body;
    bool m_hasStart = false;
};

}  // namespace vb
