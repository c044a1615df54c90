#pragma once
// The root of an interface: its widgets are laid out for a reference resolution (portrait 1080 x 1920)
// and scaled to the real screen. The scale blends between matching the width (0) and the height (1) in
// log space, so a screen twice as wide and half as tall as the reference at 0.5 keeps scale 1.
//
// A root canvas places its own object so that world units under it are screen pixels: the object sits at
// the screen's centre with the scale factor as its scale. Keep canvases at the top of the scene.
#include "math/Math.h"
#include "scene/Component.h"
#include "ui/UiGeometry.h"

namespace vb {

inline constexpr float kReferenceWidth = 1080.0f;  // pixels of the screens the interface is drawn for
inline constexpr float kReferenceHeight = 1920.0f;

class Canvas : public Component {
public:
    static constexpr const char* kTypeName = "Canvas";

    float ScaleFactor() const;
    // The canvas rectangle in its own units (the screen divided by the scale), centred on the object.
    Rect2 CanvasRect() const;
    // Canvas units to screen pixels.
    Affine2 ScreenTransform() const;
    // False for a canvas inside another canvas: it is then an ordinary part of the outer one.
    bool IsRootCanvas() const;
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    Vec2 ReferenceResolution() const { return m_referenceResolution; }
    float MatchWidthOrHeight() const { return m_matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match) { m_matchWidthOrHeight = match; }

    // Places the canvas for the current screen and lets every widget under it follow its parent's
    // rectangle (and layout groups arrange their children). The interface input asks for this every
    // frame; it is done again only when the screen, the canvas's pose or anything under it changed shape
    // (TreeStamp), since following the same rectangles again moves nothing. A canvas with a live layout
    // group is laid out every time: a script may have moved one of the children the group places.
    void Layout();

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_referenceResolution", m_referenceResolution);
        v.Field("m_matchWidthOrHeight", m_matchWidthOrHeight);
        v.Field("m_sortingOrder", m_sortingOrder);
    }

private:
    // What the last layout was made for.
    struct LayoutKey {
        Vec2 screen{0};
        Vec2 reference{0};
        float match = 0;
        uint64_t tree = 0;
        uint64_t pose = 0;
        friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
    };

    void PlaceSelf();

    Vec2 m_referenceResolution{kReferenceWidth, kReferenceHeight};
    float m_matchWidthOrHeight = 0;
    int m_sortingOrder = 0;
    LayoutKey m_laidOut;
    bool m_layoutKept = false;  // m_laidOut holds, and no layout group asks for a layout every time
};

}  // namespace vb
