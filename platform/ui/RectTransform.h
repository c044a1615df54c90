#pragma once
// The rectangle of a widget inside its parent's rectangle.
//
// Anchors (0..1 of the parent's rectangle) pin the widget's corners; sizeDelta adds to the anchored size;
// the pivot (0..1 of the widget) is the point that sits at the object's position. The anchored position is
// the pivot's offset from the anchor point. The object's transform stays the truth for where a widget is:
// moving it (an effect, a coin flight) moves the widget, and the anchored position follows. When the
// parent's rectangle changes (another screen size), the widget keeps its anchored position.
//
// Rectangles are in the object's local units; under a canvas, world units are screen pixels.
#include "math/Math.h"
#include "scene/Component.h"
#include "scenefile/FieldIO.h"
#include "ui/UiGeometry.h"

namespace vb {

class SceneObject;

class RectTransform : public Component {
public:
    static constexpr const char* kTypeName = "RectTransform";

    Vec2 AnchorMin() const { return m_anchorMin; }
    Vec2 AnchorMax() const { return m_anchorMax; }
    Vec2 Pivot() const { return m_pivot; }
    Vec2 SizeDelta() const { return m_sizeDelta; }
    // A new rectangle tells the canvas to lay its widgets out again (see Canvas::Layout).
    void SetAnchors(Vec2 min, Vec2 max);  // keeps the anchored position
    void SetPivot(Vec2 pivot);
    void SetSizeDelta(Vec2 size);

    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);

    // The rectangle around the pivot in local units, within the current parent (a root canvas's own
    // rectangle on a canvas), or within the given parent rectangle.
    Rect2 Rect() const;
    Rect2 RectIn(const Rect2& parentRect) const;
    Vec2 Size() const { return Rect().Size(); }
    // The rectangle of the parent (a canvas, another widget); a plain parent has an empty one.
    Rect2 ParentRect() const;
    // Where the anchors put the pivot in the parent's local units, before the anchored position.
    Vec2 AnchorReference(const Rect2& parentRect) const;

    // The pivot's screen position, and the corners on screen (bottom-left, top-left, top-right,
    // bottom-right); through the object's transform, so scale and rotation count.
    Vec2 ScreenPosition() const;
    void GetScreenCorners(Vec2 out[4]) const;
    // The screen box around the corners.
    Rect2 ScreenRect() const;

    // Keeps the anchored position when the parent's rectangle changed since the last call.
    void Follow(const Rect2& parentRect);

    void OnCreated() override;

    template <typename V>
    void Visit(V& v) {
        // A copy of a moved widget starts where the widget is now.
        if constexpr (std::is_same_v<V, FieldWriter>) m_anchoredPosition = AnchoredPosition();
        v.Field("m_anchorMin", m_anchorMin);
        v.Field("m_anchorMax", m_anchorMax);
        v.Field("m_pivot", m_pivot);
        v.Field("m_anchoredPosition", m_anchoredPosition);
        v.Field("m_sizeDelta", m_sizeDelta);
    }

private:
    bool DrivenByCanvas() const;

    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec2 m_anchoredPosition{0};
    Vec2 m_sizeDelta{100, 100};
    // Where the anchor point was when the position was last placed, and under which parent.
    Vec2 m_placedReference{0};
    const SceneObject* m_placedParent = nullptr;
};

}  // namespace vb
