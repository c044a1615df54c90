#pragma once
// The interface as a drawing backend needs it: every visible graphic in drawing order (canvases by
// sorting order, then hierarchy order, parents before children), with its corners on screen and its
// colour after group opacity. The backend reads the sprite, fill and text from the graphic itself.
#include <vector>

#include "math/Math.h"
#include "ui/UiGeometry.h"

namespace vb {

class Graphic;

struct UiDrawItem {
    Graphic* graphic = nullptr;
    Vec2 corners[4];  // screen pixels: bottom-left, top-left, top-right, bottom-right of the rectangle
    Rgba color;       // the graphic's colour, alpha times its groups' opacity
};

// Lays the canvases out first. Fully transparent graphics are left out.
void BuildUiDrawList(std::vector<UiDrawItem>& out);

}  // namespace vb
