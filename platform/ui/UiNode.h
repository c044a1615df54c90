#pragma once
// What the interface walks need to know of one scene object, found by comparing component types (no
// casts), so walking hundreds of widgets stays cheap.
#include "ui/UiGeometry.h"

namespace vb {

class Canvas;
class CanvasGroup;
class Graphic;
class LayoutGroup;
class RectTransform;
class SceneObject;
class Selectable;

struct UiNode {
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;  // an Image or a Text
    CanvasGroup* group = nullptr;
    LayoutGroup* layout = nullptr;
    Canvas* canvas = nullptr;
};

UiNode InspectNode(const SceneObject& o);
// The rectangle an object offers its children: a root canvas's, a widget's, or empty for a plain object.
Rect2 NodeRect(const SceneObject& o);
// The pressable control a press on this object goes to: the nearest live Selectable on it or above it.
Selectable* FindSelectable(const SceneObject& o);

}  // namespace vb
