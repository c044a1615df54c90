/*
 * Places widget children one after another along a line by writing their local positions; children
 * without a RectTransform take no space.
 */
#include "ui/LayoutGroup.h"

#include "scene/SceneObject.h"
#include "ui/RectTransform.h"
#include "ui/UiNode.h"

namespace vb {

void LayoutGroup::Arrange(const Rect2& rect) {
    float offset = m_padding;
    for (const auto& child : Object().Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed()) continue;
        RectTransform* rt = InspectNode(*child).rect;
        if (!rt) continue;
        const Rect2 r = rt->RectIn(rect);
        const Vec3 local = child->LocalPosition();
        if (m_direction == LayoutDirection::Horizontal) {
            // Subtracting r.min.x turns an edge into a pivot position: with rect.min.x -200,
            // padding 10 and a centred child 100 wide, x is -140 and the left edge -190.
            child->SetLocalPosition({rect.min.x + offset - r.min.x, local.y, local.z});
            offset += r.Size().x + m_spacing;
        } else {
            child->SetLocalPosition({local.x, rect.max.y - offset - r.max.y, local.z});
            offset += r.Size().y + m_spacing;
        }
    }
}

}  // namespace vb
