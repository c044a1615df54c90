/*
 * Two of these effects blend a material value on every step, computing it from the stored end
 * points, so whatever the material held before is overwritten. The third swaps a sprite's texture
 * once, at its end. Materials are kept alive by shared ownership, while the renderer may vanish
 * first.
 */
#include "fx/FxMaterial.h"

namespace vb {

FxShaderParamFloat::FxShaderParamFloat(std::shared_ptr<Material> mat, std::string param, float from, float to,
                                       float fxTime, bool _next)
    : Effect(fxTime, _next), m_mat(std::move(mat)), m_param(std::move(param)), m_from(from), m_to(to) {}

void FxShaderParamFloat::Update() {
    if (!m_mat) return WarnOnce("no material for \"" + m_param + "\"");
    // Halfway through the time the coefficient is about 0.71, so a change from 2 to 4 already
    // stands near 3.41.
    m_mat->SetFloat(m_param, m_from + (m_to - m_from) * GetCoeff());
}

FxMaterialColor::FxMaterialColor(std::shared_ptr<Material> mat, Rgba from, Rgba to, float fxTime, bool _next)
    : Effect(fxTime, _next), m_mat(std::move(mat)), m_from(from), m_to(to) {}

void FxMaterialColor::Update() {
    if (!m_mat) return WarnOnce("no material to colour");
    const float c = GetCoeff();
    m_mat->SetColor(kColorProperty, {m_from.r + (m_to.r - m_from.r) * c, m_from.g + (m_to.g - m_from.g) * c,
                                     m_from.b + (m_to.b - m_from.b) * c, m_from.a + (m_to.a - m_from.a) * c});
}

FxChangeTexture::FxChangeTexture(SpriteRenderer* renderer, std::shared_ptr<const Texture> texture,
                                 float fxTime, bool _next)
    : Effect(fxTime, _next), m_renderer(renderer), m_texture(std::move(texture)) {}

void FxChangeTexture::Update() {
    // Nothing changes before the full duration has passed.
    if (GetLifeTime() < EffectTime()) return;
    SpriteRenderer* r = m_renderer.get();
    if (!r) return WarnOnce("no sprite renderer to retexture");
    r->SetSprite(r->GetSprite().CutFrom(m_texture, {0.5f, 0.5f}));
}

}  // namespace vb
