/*
 * Sorts a scene object's components by type and answers questions that need its ancestors.
 * InspectNode looks at one object only. NodeRect and FindSelectable use it while climbing the
 * parents, one to resolve a rectangle from the outside in, the other to find what takes a press.
 */
#include "ui/UiNode.h"

#include "scene/ComponentType.h"
#include "scene/SceneObject.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace vb {

UiNode InspectNode(const SceneObject& o) {
    static const ComponentType* const kRect = &TypeOf<RectTransform>();
    static const ComponentType* const kImage = &TypeOf<Image>();
    static const ComponentType* const kText = &TypeOf<Text>();
    static const ComponentType* const kGroup = &TypeOf<CanvasGroup>();
    static const ComponentType* const kLayout = &TypeOf<LayoutGroup>();
    static const ComponentType* const kCanvas = &TypeOf<Canvas>();
    UiNode n;
    // The first Image or Text wins; for the other kinds a later component replaces an earlier one.
    for (const auto& c : o.Components()) {
        const ComponentType* t = c->Type();
        Component* p = c.get();
        if (t == kRect)
            n.rect = static_cast<RectTransform*>(p);
        else if ((t == kImage || t == kText) && !n.graphic)
            n.graphic = static_cast<Graphic*>(p);
        else if (t == kGroup)
            n.group = static_cast<CanvasGroup*>(p);
        else if (t == kLayout)
            n.layout = static_cast<LayoutGroup*>(p);
        else if (t == kCanvas)
            n.canvas = static_cast<Canvas*>(p);
    }
    return n;
}

Rect2 NodeRect(const SceneObject& o) {
    const UiNode n = InspectNode(o);
    // A root canvas ends the climb, as its rectangle does not come from a parent.
    if (n.canvas && n.canvas->IsRootCanvas()) return n.canvas->CanvasRect();
    if (!n.rect) return {};
    const SceneObject* parent = o.Parent();
    return n.rect->RectIn(parent ? NodeRect(*parent) : Rect2{});
}

Selectable* FindSelectable(const SceneObject& o) {
    static const ComponentType* const kButton = &TypeOf<Button>();
    static const ComponentType* const kToggle = &TypeOf<Toggle>();
    // Components are checked before the canvas test, so a control on the canvas object itself
    // still counts; a nested canvas ends the climb too.
    for (const SceneObject* p = &o; p; p = p->Parent()) {
        for (const auto& c : p->Components()) {
            const ComponentType* t = c->Type();
            // A disabled control is passed over in favour of one above it, but one that is merely
            // not interactable is still returned.
            if ((t == kButton || t == kToggle) && c->IsActiveAndEnabled())
                return static_cast<Selectable*>(c.get());
        }
        // The press stops at the canvas: controls outside the interface never get it.
        if (InspectNode(*p).canvas) break;
    }
    return nullptr;
}

}  // namespace vb
