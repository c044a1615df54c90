#pragma once
// New random identifiers (building identifiers are made with it when the city is authored; build events
// make theirs at run time): 32 lowercase hexadecimal digits in groups 8-4-4-4-12.
#include <string>

#include "scene/World.h"

namespace vb {

struct GUID_GEN {
    static std::string GenGUID() { return World::Current().Rand().Guid(); }
};

}  // namespace vb
