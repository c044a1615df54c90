#pragma once
// Plane geometry of the interface: rectangles and the 2D affine transforms of widgets. Widgets live in
// the screen plane, so a 2D transform (scale, rotation about the view axis, translation) is all a press
// test needs; it is far cheaper than 4x4 matrices over a canvas of hundreds of widgets.
#include "math/Math.h"

namespace vb {

struct Rect2 {
    Vec2 min{0};
    Vec2 max{0};
    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    friend bool operator==(const Rect2&, const Rect2&) = default;
};

// x' = a x + c y + tx,  y' = b x + d y + ty
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float Determinant() const { return a * d - b * c; }
    // False for a collapsed transform (a widget scaled to 0 covers no point).
    bool InverseApply(Vec2 p, Vec2& out) const;
    // The local pose of an object in the plane: its position, rotation (as seen along the view axis) and
    // scale.
    static Affine2 FromPose(const Vec3& position, const Quat& rotation, const Vec3& scale);
};

}  // namespace vb
