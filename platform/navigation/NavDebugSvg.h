#pragma once
// A picture of the navigation mesh from above, as SVG: the ground, the walkable polygons, the obstacles'
// boxes, the agents with the rest of their paths, and any further paths, so a person can see where the
// workers can walk. x runs to the right, z upwards.
#include <string>
#include <vector>

#include "navigation/NavTypes.h"

namespace vb {

class NavigationWorld;

// False (with a log line) when there is no mesh or the file cannot be written.
bool WriteNavDebugSvg(NavigationWorld& nav, const std::string& path,
                      const std::vector<NavPath>& extraPaths = {});

}  // namespace vb
