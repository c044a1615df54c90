#pragma once
// Draws a sprite in the world as a quad of its pixel size / kSpritePixelsPerUnit, tinted by m_color.
#include "math/Math.h"
#include "render/Sprite.h"
#include "scene/Component.h"
#include "scenefile/Fields.h"

namespace vb {

class SpriteRenderer : public Component {
public:
    static constexpr const char* kTypeName = "SpriteRenderer";

    // A sprite named in the scene but missing is a white one (logged when loaded).
    const Sprite& GetSprite();
    void SetSprite(Sprite sprite);
    Rgba GetColor() const { return m_color; }
    void SetColor(Rgba c) { m_color = c; }
    int SortingOrder() const { return m_sortingOrder; }

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_sprite", m_spritePath);
        v.Field("m_color", m_color);
        v.Field("m_sortingOrder", m_sortingOrder);
    }

private:
    AssetPath m_spritePath;
    Rgba m_color;
    int m_sortingOrder = 0;
    Sprite m_sprite;
    bool m_resolved = false;
};

}  // namespace vb
