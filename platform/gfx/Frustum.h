#pragma once
// The six planes of a view, for throwing away what the camera cannot see before it costs a draw call.
#include <array>

#include "math/Math.h"

namespace vb {

class Frustum {
public:
    // From a GL view-projection matrix (clip depth -1..1).
    static Frustum FromViewProjection(const Mat4& viewProj);

    // False only when the box lies wholly outside one plane (a box near a corner may pass: that is safe).
    bool Intersects(const Bounds& box) const;

private:
    std::array<Vec4, 6> m_planes;  // inside where dot(plane.xyz, p) + plane.w >= 0
};

// The box around the eight corners of `local` moved by `m`.
Bounds TransformBounds(const Bounds& local, const Mat4& m);

}  // namespace vb
