/*
 * Computes a widget's rectangle from its parent's and converts between anchored and local
 * positions. SetAnchoredPosition records the anchor point and parent it used; Follow later
 * compares them with the current ones and moves the object by the difference. Setters that change
 * the shape mark the tree, which makes Canvas::Layout run again.
 */
#include "ui/RectTransform.h"

#include "scene/SceneObject.h"
#include "ui/Canvas.h"
#include "ui/UiNode.h"

namespace vb {

bool RectTransform::DrivenByCanvas() const {
    const Canvas* canvas = Object().GetComponent<Canvas>();
    return canvas && canvas->IsRootCanvas();
}

Rect2 RectTransform::Rect() const {
    if (DrivenByCanvas()) return Object().GetComponent<Canvas>()->CanvasRect();
    return RectIn(ParentRect());
}

Rect2 RectTransform::RectIn(const Rect2& parentRect) const {
    // With anchors 0 to 1 in a parent 1000 wide and a size delta of -40, the width is 960; a pivot
    // of 0.5 then puts the left edge at -480.
    const Vec2 size = parentRect.Size() * (m_anchorMax - m_anchorMin) + m_sizeDelta;
    const Vec2 min = -m_pivot * size;
    return {min, min + size};
}

Rect2 RectTransform::ParentRect() const {
    const SceneObject* parent = Object().Parent();
    return parent ? NodeRect(*parent) : Rect2{};
}

Vec2 RectTransform::AnchorReference(const Rect2& parentRect) const {
    // With split anchors the reference lies between them at the pivot's share: anchors 0.2 and 0.6
    // with pivot 0.5 give 0.4 of the parent.
    const Vec2 anchor = m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot;
    return parentRect.min + parentRect.Size() * anchor;
}

Vec2 RectTransform::AnchoredPosition() const {
    // Worked out from the transform, since m_anchoredPosition goes stale when other code moves the
    // object.
    const Vec3& local = Object().LocalPosition();
    return Vec2(local.x, local.y) - AnchorReference(ParentRect());
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    const Rect2 parentRect = ParentRect();
    const Vec2 reference = AnchorReference(parentRect);
    const Vec3& local = Object().LocalPosition();
    Object().SetLocalPosition({reference.x + p.x, reference.y + p.y, local.z});
    m_anchoredPosition = p;
    m_placedReference = reference;
    m_placedParent = Object().Parent();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    const bool changed = min != m_anchorMin || max != m_anchorMax;
    // Must be read before the anchors change, because it is measured from the old anchor point.
    const Vec2 keep = AnchoredPosition();
    m_anchorMin = min;
    m_anchorMax = max;
    SetAnchoredPosition(keep);
    if (changed) Object().MarkTreeChanged();
}

void RectTransform::SetPivot(Vec2 pivot) {
    if (pivot == m_pivot) return;
    m_pivot = pivot;
    Object().MarkTreeChanged();
}

void RectTransform::SetSizeDelta(Vec2 size) {
    if (size == m_sizeDelta) return;
    m_sizeDelta = size;
    Object().MarkTreeChanged();
}

void RectTransform::OnCreated() {
    if (!DrivenByCanvas()) SetAnchoredPosition(m_anchoredPosition);
}

void RectTransform::Follow(const Rect2& parentRect) {
    const Vec2 reference = AnchorReference(parentRect);
    if (m_placedParent == Object().Parent()) {
        if (reference == m_placedReference) return;
        const Vec3& local = Object().LocalPosition();
        // Adding the shift keeps moves made through the transform: if the anchor point goes from
        // 500 to 600, a widget at 530 lands at 630, still 30 away.
        const Vec2 shift = reference - m_placedReference;
        Object().SetLocalPosition({local.x + shift.x, local.y + shift.y, local.z});
    }
    // Under a new parent the transform already holds the pose it was given; only the reference changes.
    m_placedReference = reference;
    m_placedParent = Object().Parent();
}

Vec2 RectTransform::ScreenPosition() const {
    const Vec3 p = Object().Position();
    return {p.x, p.y};
}

void RectTransform::GetScreenCorners(Vec2 out[4]) const {
    const Rect2 r = Rect();
    const Mat4 m = Object().LocalToWorld();
    const Vec2 local[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
    for (int i = 0; i < 4; ++i) {
        const Vec4 w = m * Vec4(local[i], 0.0f, 1.0f);
        out[i] = {w.x, w.y};
    }
}

Rect2 RectTransform::ScreenRect() const {
    Vec2 c[4];
    GetScreenCorners(c);
    // Starts from a real corner, as a box starting at zero would stretch to the screen's origin.
    Rect2 r{c[0], c[0]};
    for (const Vec2& p : c) {
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    }
    return r;
}

}  // namespace vb
