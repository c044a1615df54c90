#pragma once
// Opacity and pressability for a whole branch of the interface. Alphas multiply down the hierarchy;
// a group that does not block raycasts lets presses through to whatever lies under its branch; a group
// that is not interactable keeps every control in its branch from firing.
#include "scene/Component.h"

namespace vb {

class CanvasGroup : public Component {
public:
    static constexpr const char* kTypeName = "CanvasGroup";

    float Alpha() const { return m_alpha; }
    void SetAlpha(float a) { m_alpha = a; }
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { m_blocksRaycasts = on; }
    // Starts a new chain: groups above this one do not count for its branch.
    bool IgnoreParentGroups() const { return m_ignoreParentGroups; }

    template <typename V>
    void Visit(V& v) {
        v.Field("m_alpha", m_alpha);
        v.Field("m_interactable", m_interactable);
        v.Field("m_blocksRaycasts", m_blocksRaycasts);
        v.Field("m_ignoreParentGroups", m_ignoreParentGroups);
    }

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

// The product of the alphas of the live groups on `o` and above it (1 without groups).
float GroupAlpha(const class SceneObject& o);
// Whether every live group on `o` and above it lets controls fire.
bool GroupsAllowInteraction(const class SceneObject& o);

}  // namespace vb
