/*
 * Holds the drawing colour shared by widgets, the sprite and fill handling of Image, and the font
 * check of Text. A sprite comes from the scene's path on first use or from SetSprite, and both
 * routes meet in m_resolved.
 */
#include "ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "assets/AssetStore.h"
#include "log/Log.h"
#include "render/RenderAssets.h"
#include "scene/SceneObject.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace vb {

Rgba Graphic::DrawColor() const {
    Rgba c = m_color;
    c.a *= GroupAlpha(Object());
    return c;
}

void Image::OnCreated() {
    SetFillAmount(m_fillAmount);
    GetSprite();
}

const Sprite& Image::GetSprite() {
    if (!m_resolved) {
        // Set before loading, so a failed load is not tried again on later calls.
        m_resolved = true;
        if (!m_spritePath.empty()) m_sprite = RenderAssets::Get().LoadSprite(m_spritePath.path);
    }
    return m_sprite;
}

void Image::SetSprite(Sprite sprite) {
    m_sprite = std::move(sprite);
    // Keeps GetSprite from replacing this sprite with the one at the scene's path.
    m_resolved = true;
    // Copies of this widget load the same texture by its path.
    m_spritePath.path = m_sprite.texture ? m_sprite.texture->Path() : std::string();
}

void Image::SetFillAmount(float amount) {
    // clamp would let NaN through, since its comparisons with NaN are false.
    m_fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Text::OnCreated() {
    if (m_font.empty()) return;
    if (!GetWorld().Service<AssetStore>().Exists(m_font.path)) {
        LogWarning("ui", "{}: missing font '{}'; the label uses the built-in font", Object().Path(),
                   m_font.path);
        m_font = {};
    }
}

}  // namespace vb
