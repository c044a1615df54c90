#pragma once
// Where each worker delivers at the site. Heading for a random point of the footprint, the whole crew
// touched the building where the straight way from the truck first meets it and stood there in a heap;
// instead every worker has a place of its own, spread along the part of the footprint's edge that faces
// the truck.
#include "math/Math.h"

namespace vb {

// The place of worker `index` of a crew of `count` at a site whose body has the world box `site`, seen from
// `from` (where the truck stands): on the ground, a little inside the edge, so that walking there always
// ends in touching the building. The box's centre when the box is empty.
Vec3 SitePlace(const Bounds& site, const Vec3& from, int index, int count);

}  // namespace vb
