/*
 * Holds a shader name, a texture and colours and floats looked up by property name. Each setter
 * here raises `m_version`, so code that remembers the number it last saw can tell that something
 * was set since.
 */
#include "render/Material.h"

namespace vb {

void Material::SetShader(std::string shader) {
    m_shader = std::move(shader);
    ++m_version;
}

Rgba Material::GetColor(std::string_view property) const {
    auto it = m_colors.find(property);
    return it == m_colors.end() ? Rgba{} : it->second;
}

void Material::SetColor(std::string_view property, Rgba c) {
    auto it = m_colors.find(property);
    if (it == m_colors.end())
        m_colors.emplace(std::string(property), c);
    else
        it->second = c;
    // Raised even when the new colour equals the old one.
    ++m_version;
}

float Material::GetFloat(std::string_view property) const {
    auto it = m_floats.find(property);
    return it == m_floats.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view property, float v) {
    auto it = m_floats.find(property);
    if (it == m_floats.end())
        m_floats.emplace(std::string(property), v);
    else
        it->second = v;
    ++m_version;
}

void Material::SetMainTexture(std::shared_ptr<const Texture> t) {
    m_texture = std::move(t);
    ++m_version;
}

}  // namespace vb
