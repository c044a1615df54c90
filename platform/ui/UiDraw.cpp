/*
 * Flattens the canvases' object trees into one back-to-front list. BuildUiDrawList lays everything
 * out first, since the rectangles read afterwards depend on it. DrawNode then walks each root
 * canvas depth first, handing transform, rectangle and opacity down to the children.
 */
#include "ui/UiDraw.h"

#include "scene/SceneObject.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"
#include "ui/UiInput.h"
#include "ui/UiNode.h"

namespace vb {

namespace {

void DrawNode(const SceneObject& o, const UiNode& n, const Affine2& m, const Rect2& rect, float alpha,
              std::vector<UiDrawItem>& out) {
    // Opacity multiplies down the tree: a 0.5 group inside a 0.5 group gives 0.25, or 0.5 if the
    // inner one ignores its parents.
    if (n.group && n.group->IsActiveAndEnabled())
        alpha = (n.group->IgnoreParentGroups() ? 1.0f : alpha) * n.group->Alpha();
    // A disabled or fully transparent graphic drops only itself; its children are still walked.
    if (n.graphic && n.graphic->Enabled()) {
        UiDrawItem item;
        item.graphic = n.graphic;
        item.color = n.graphic->GetColor();
        item.color.a *= alpha;
        item.corners[0] = m.Apply(rect.min);
        item.corners[1] = m.Apply({rect.min.x, rect.max.y});
        item.corners[2] = m.Apply(rect.max);
        item.corners[3] = m.Apply({rect.max.x, rect.min.y});
        if (item.color.a > 0) out.push_back(item);
    }
    for (const auto& child : o.Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed()) continue;
        const UiNode cn = InspectNode(*child);
        const Affine2 cm =
            m * Affine2::FromPose(child->LocalPosition(), child->LocalRotation(), child->LocalScale());
        DrawNode(*child, cn, cm, cn.rect ? cn.rect->RectIn(rect) : Rect2{}, alpha, out);
    }
}

}  // namespace

void BuildUiDrawList(std::vector<UiDrawItem>& out) {
    out.clear();
    UiInput& ui = UiInput::Get();
    ui.LayoutAll();
    for (Canvas* c : ui.CanvasesInDrawOrder())
        DrawNode(c->Object(), InspectNode(c->Object()), c->ScreenTransform(), c->CanvasRect(), 1.0f, out);
}

}  // namespace vb
