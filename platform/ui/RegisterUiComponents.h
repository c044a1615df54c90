#pragma once

namespace vb {

// Registers the interface widgets with the scene files: Canvas, RectTransform, CanvasGroup, LayoutGroup,
// Image, Text, Button and Toggle.
void RegisterUiComponents();

}  // namespace vb
