/*
 * Builds a widget's 2D transform from its 3D pose and maps points back through such a transform.
 */
#include "ui/UiGeometry.h"

#include <cmath>

namespace vb {

namespace {
constexpr float kCollapsed = 1e-12f;  // determinant below which a transform maps everything to a line
}

bool Affine2::InverseApply(Vec2 p, Vec2& out) const {
    const float det = Determinant();
    if (std::abs(det) < kCollapsed) return false;
    const float x = p.x - tx, y = p.y - ty;
    // The translation is already removed, so only the 2x2 part is inverted: a = 2, d = 4, b = c =
    // 0 turns (6, 4) into (3, 1).
    out = {(d * x - c * y) / det, (a * y - b * x) / det};
    return true;
}

Affine2 Affine2::FromPose(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Affine2 m;
    m.tx = position.x;
    m.ty = position.y;
    if (rotation == kQuatIdentity) {
        m.a = scale.x;
        m.d = scale.y;
        return m;
    }
    // glm matrices are column-major: r[0] is the rotated x axis, which gives a and b.
    const glm::mat3 r = glm::mat3_cast(rotation);
    m.a = r[0][0] * scale.x;
    m.b = r[0][1] * scale.x;
    m.c = r[1][0] * scale.y;
    m.d = r[1][1] * scale.y;
    return m;
}

}  // namespace vb
