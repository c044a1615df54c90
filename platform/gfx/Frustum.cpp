/*
 * Builds view planes from a matrix and tests boxes against them, and moves a box by a matrix so
 * that it can be tested in the planes' space.
 */
#include "gfx/Frustum.h"

#include <cmath>

namespace vb {

Frustum Frustum::FromViewProjection(const Mat4& m) {
    // Rows of the matrix (glm stores columns).
    const Vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const Vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const Vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const Vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
    Frustum f;
    // A point is inside when -w <= x, y, z <= w in clip space, and each plane is one of these
    // inequalities. The identity matrix gives (1, 0, 0, 1) first, meaning x >= -1.
    f.m_planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : f.m_planes) {
        const float len = glm::length(Vec3(p));
        if (len > 0) p /= len;
    }
    return f;
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Vec4& p : m_planes) {
        const Vec3 n(p);
        // The box's reach along the normal.
        const float radius =
            std::abs(n.x) * box.extents.x + std::abs(n.y) * box.extents.y + std::abs(n.z) * box.extents.z;
        if (glm::dot(n, box.center) + p.w < -radius) return false;
    }
    return true;
}

Bounds TransformBounds(const Bounds& local, const Mat4& m) {
    // The w of the result is dropped, so the matrix must be affine, not a projection.
    const Vec3 center = Vec3(m * Vec4(local.center, 1.0f));
    const glm::mat3 a(m);
    Vec3 extents{0};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) extents[i] += std::abs(a[j][i]) * local.extents[j];
    return {center, extents};
}

}  // namespace vb
