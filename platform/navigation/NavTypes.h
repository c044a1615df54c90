#pragma once
// Plain values of the navigation layer: paths, nearest-point hits and obstacle boxes.
#include <vector>

#include "math/Math.h"

namespace vb {

// A path over the navigation mesh. `found`: a complete path to the goal exists. `partial`: there is none,
// and `corners` lead as close to the goal as the mesh allows. Neither: no path at all (corners empty).
struct NavPath {
    bool found = false;
    bool partial = false;
    std::vector<Vec3> corners;  // start first, goal (or the nearest reachable point) last
    float Length() const;
};

// The nearest point of the mesh to a query point.
struct NavHit {
    bool hit = false;
    Vec3 position{0};
    float distance = 0;
};

// An upright box turned about the vertical axis: centre, half size and yaw in radians (a yaw of a turns +z
// towards +x, as the object's rotation does).
struct NavBox {
    Vec3 center{0};
    Vec3 halfExtents{0};
    float yaw = 0;
};

}  // namespace vb
