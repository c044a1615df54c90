/*
 * Combines the canvas groups from an object up through its parents, as a product of alphas or as a
 * veto on interaction.
 */
#include "ui/CanvasGroup.h"

#include "scene/SceneObject.h"
#include "ui/UiNode.h"

namespace vb {

float GroupAlpha(const SceneObject& o) {
    float alpha = 1.0f;
    for (const SceneObject* p = &o; p; p = p->Parent()) {
        const CanvasGroup* g = InspectNode(*p).group;
        // A disabled group is passed over whole, so its ignore-parents flag does not end the walk
        // either.
        if (!g || !g->IsActiveAndEnabled()) continue;
        alpha *= g->Alpha();
        if (g->IgnoreParentGroups()) break;
    }
    return alpha;
}

bool GroupsAllowInteraction(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->Parent()) {
        const CanvasGroup* g = InspectNode(*p).group;
        if (!g || !g->IsActiveAndEnabled()) continue;
        if (!g->Interactable()) return false;
        if (g->IgnoreParentGroups()) break;
    }
    return true;
}

}  // namespace vb
