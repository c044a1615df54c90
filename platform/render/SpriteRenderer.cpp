/*
 * Loads the sprite from its scene path once, on first need, and keeps the renderer in
 * RenderRegistry while it is enabled.
 */
#include "render/SpriteRenderer.h"

#include "render/RenderAssets.h"
#include "render/RenderRegistry.h"

namespace vb {

void SpriteRenderer::OnCreated() {
    GetSprite();
}
void SpriteRenderer::OnEnabled() {
    RenderRegistry::Get().Add(this);
}
void SpriteRenderer::OnDisabled() {
    RenderRegistry::Get().Remove(this);
}

const Sprite& SpriteRenderer::GetSprite() {
    if (!m_resolved) {
        m_resolved = true;
        if (!m_spritePath.empty()) m_sprite = RenderAssets::Get().LoadSprite(m_spritePath.path);
    }
    return m_sprite;
}

void SpriteRenderer::SetSprite(Sprite sprite) {
    m_sprite = std::move(sprite);
    // Keeps a later GetSprite, including the one in OnCreated, from replacing this sprite with the
    // one from the path.
    m_resolved = true;
    // Copies of this object load the same texture by its path.
    m_spritePath.path = m_sprite.texture ? m_sprite.texture->Path() : std::string();
}

}  // namespace vb
