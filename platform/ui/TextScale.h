#pragma once
// How much larger than authored the interface's text is drawn (the player's text size setting): 1 is as
// authored. Labels keep their rectangles and wrap their words inside them.
#include "scene/World.h"

namespace vb {

struct TextScale : WorldService {
    float factor = 1.0f;

    // The factor of the running game; 1 without one.
    static float Current() {
        const World* world = World::CurrentOrNull();
        const TextScale* scale = world ? world->FindService<TextScale>() : nullptr;
        return scale ? scale->factor : 1.0f;
    }
};

}  // namespace vb
