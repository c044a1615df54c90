#pragma once
// Effects on render data: a material's float or colour, a sprite's texture. The material and the texture
// are shared with their renderers; the effect keeps them alive while it runs, which is harmless.
#include <memory>
#include <string>

#include "fx/Effect.h"
#include "math/Math.h"
#include "render/Material.h"
#include "render/SpriteRenderer.h"
#include "render/Texture.h"
#include "scene/Ref.h"

namespace vb {

// Eases the material's float property `param` from `from` to `to`.
class FxShaderParamFloat : public Effect {
public:
    FxShaderParamFloat(std::shared_ptr<Material> mat, std::string param, float from, float to, float fxTime,
                       bool _next = false);

protected:
    void Update() override;

private:
    std::shared_ptr<Material> m_mat;
    std::string m_param;
    float m_from;
    float m_to;
};

// Eases the material's main colour ("_Color") channel by channel.
class FxMaterialColor : public Effect {
public:
    FxMaterialColor(std::shared_ptr<Material> mat, Rgba from, Rgba to, float fxTime, bool _next = false);

protected:
    void Update() override;

private:
    std::shared_ptr<Material> m_mat;
    Rgba m_from;
    Rgba m_to;
};

// At its end, swaps the renderer's sprite for the same rectangle cut from `texture`, pivot at the centre.
class FxChangeTexture : public Effect {
public:
    FxChangeTexture(SpriteRenderer* renderer, std::shared_ptr<const Texture> texture, float fxTime,
                    bool _next = false);

protected:
    void Update() override;

private:
    Ref<SpriteRenderer> m_renderer;
    std::shared_ptr<const Texture> m_texture;
};

}  // namespace vb
