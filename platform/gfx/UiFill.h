#pragma once
// The part of a picture widget that is shown, as triangles in the unit square of its rectangle
// ((0, 0) bottom-left, (1, 1) top-right): the whole square, or the share a filled image shows along its
// fill method from its origin. Radial fills sweep clockwise from the origin's side (0 top, 1 right,
// 2 bottom, 3 left).
#include <vector>

#include "math/Math.h"
#include "ui/Image.h"

namespace vb {

// Three points per triangle; nothing for an empty fill.
void FillTriangles(ImageType type, FillMethod method, int origin, float amount, std::vector<Vec2>& out);

// A sliced image as triangles: for each point its place in the rectangle's unit square and its place in
// the sprite's. The borders (left, bottom, right, top) keep their size in interface units; when the
// rectangle is smaller than two borders they shrink together, keeping their proportions.
struct SlicedPoint {
    Vec2 at, uv;
};
void SlicedTriangles(Vec2 rectSize, Vec2 spriteSize, Vec4 border, std::vector<SlicedPoint>& out);

}  // namespace vb
