#pragma once
// The interface's share of the input: every frame, after the touches are updated, it lays out the
// canvases, finds the widget under each new touch (topmost first: higher canvas sorting order, then
// later in the hierarchy, children over their parent), claims that touch so the playing field never sees
// it, and on release over the same control presses it. A touch that slides off its control before it is
// released presses nothing; a canceled touch presses nothing.
//
// Only active widgets count; a graphic is hit when it is a raycast target and the point lies in its
// rectangle as drawn (scale and rotation included); a group that does not block raycasts hides its
// branch from presses.
#include <vector>

#include "math/Math.h"
#include "scene/Ref.h"
#include "scene/World.h"

namespace vb {

class Canvas;
class Graphic;
class Input;
class Selectable;

class UiInput : public WorldService, public WorldSystem {
public:
    UiInput();
    ~UiInput() override;

    static UiInput& Get() { return World::Current().Service<UiInput>(); }

    // The topmost widget under a screen point, or null.
    Graphic* HitTest(Vec2 screen) const;
    // Whether the pointer is over a widget, or a touch that began on one is still down.
    bool IsPointerOverWidget() const;
    // Whether that finger's touch was taken by the interface.
    bool IsTouchOverWidget(int fingerId) const;

    // Root canvases, in the order they are drawn (the last is on top).
    std::vector<Canvas*> CanvasesInDrawOrder() const;
    void LayoutAll();

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);

    void OnInput() override;

private:
    struct Press {
        int fingerId;
        Ref<Selectable> control;  // null when the touch landed on a plain widget
    };

    World* m_world;
    Input* m_input;
    std::vector<Canvas*> m_canvases;  // in the order they went live
    std::vector<Press> m_presses;
};

}  // namespace vb
