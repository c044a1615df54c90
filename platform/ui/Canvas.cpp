/*
 * Fits a root canvas to the screen and lays out the widgets under it. Layout compares the screen,
 * the settings and two change stamps with those of its last run; on a difference it places the
 * canvas object, then walks down the hierarchy, handing children the rectangle of their parent. A
 * canvas inside another one returns early and is laid out by the outer walk. UiInput holds the
 * canvas from OnEnabled until OnDisabled.
 */
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "render/Screen.h"
#include "scene/SceneObject.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/UiInput.h"
#include "ui/UiNode.h"

namespace vb {

namespace {
constexpr float kMinReference = 1.0f;  // pixels: keeps a broken reference resolution from dividing by 0

// Whether a live layout group arranged children on the way.
bool FollowTree(SceneObject& o, const Rect2& parentRect) {
    bool arranged = false;
    for (const auto& child : o.Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed()) continue;
        const UiNode n = InspectNode(*child);
        // Stays empty for a child without a RectTransform, so widgets below it anchor to an empty
        // rectangle.
        Rect2 rect;
        if (n.rect) {
            n.rect->Follow(parentRect);
            rect = n.rect->RectIn(parentRect);
        }
        if (n.layout && n.layout->IsActiveAndEnabled()) {
            n.layout->Arrange(rect);
            arranged = true;
        }
        // The recursive call stands first: after `arranged ||` it would be skipped once a group
        // was found, leaving later branches unplaced.
        arranged = FollowTree(*child, rect) || arranged;
    }
    return arranged;
}
}  // namespace

float Canvas::ScaleFactor() const {
    const Vec2 screen = Screen::Size();
    const Vec2 ref = glm::max(m_referenceResolution, Vec2(kMinReference));
    const float match = std::clamp(m_matchWidthOrHeight, 0.0f, 1.0f);
    // At match 0.5 this gives the geometric mean of both ratios: 1080 x 2400 against 1080 x 1920
    // has ratios 1 and 1.25, so the scale is about 1.118.
    const float logWidth = std::log2(screen.x / ref.x);
    const float logHeight = std::log2(screen.y / ref.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Rect2 Canvas::CanvasRect() const {
    const Vec2 size = Screen::Size() / ScaleFactor();
    return {-size * 0.5f, size * 0.5f};
}

Affine2 Canvas::ScreenTransform() const {
    const float s = ScaleFactor();
    const Vec2 centre = Screen::Size() * 0.5f;
    return {s, 0, 0, s, centre.x, centre.y};
}

bool Canvas::IsRootCanvas() const {
    for (const SceneObject* p = Object().Parent(); p; p = p->Parent())
        if (InspectNode(*p).canvas) return false;
    return true;
}

void Canvas::PlaceSelf() {
    if (!IsRootCanvas()) return;
    const float s = ScaleFactor();
    const Vec2 centre = Screen::Size() * 0.5f;
    Object().SetPosition({centre.x, centre.y, 0.0f});
    Object().SetRotation(kQuatIdentity);
    Object().SetLocalScale({s, s, s});
}

void Canvas::Layout() {
    if (!IsRootCanvas()) return;
    LayoutKey key{Screen::Size(), m_referenceResolution, m_matchWidthOrHeight, Object().TreeStamp(),
                  Object().PoseStamp()};
    if (m_layoutKept && key == m_laidOut) return;
    PlaceSelf();
    bool arranged = false;
    // FollowTree looks at children, so a layout group on the canvas object itself is handled here.
    if (LayoutGroup* layout = InspectNode(Object()).layout; layout && layout->IsActiveAndEnabled()) {
        layout->Arrange(CanvasRect());
        arranged = true;
    }
    arranged = FollowTree(Object(), CanvasRect()) || arranged;
    // The pose as placed just now; a later move of the canvas (or a parent) lays it out again.
    key.pose = Object().PoseStamp();
    m_laidOut = key;
    m_layoutKept = !arranged;
}

void Canvas::OnCreated() {
    PlaceSelf();
    // Presses must be taken from the first frame the interface exists.
    UiInput::Get();
}

void Canvas::OnEnabled() {
    UiInput::Get().AddCanvas(this);
}
void Canvas::OnDisabled() {
    UiInput::Get().RemoveCanvas(this);
}

}  // namespace vb
