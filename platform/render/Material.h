#pragma once
// Surface parameters a shader reads: named colours ("_Color" is the main one), named floats and a main
// texture (the palette of voxel materials). Every change bumps Version().
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "math/Math.h"
#include "render/Texture.h"

namespace vb {

inline constexpr const char* kColorProperty = "_Color";

class Material {
public:
    Material() = default;
    explicit Material(std::string name) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // Which program draws it ("voxel", "unlit", "sprite"); the backend decides what each means.
    const std::string& Shader() const { return m_shader; }
    void SetShader(std::string shader);

    Rgba GetColor(std::string_view property = kColorProperty) const;
    void SetColor(std::string_view property, Rgba c);
    void SetColor(Rgba c) { SetColor(kColorProperty, c); }
    bool HasColor(std::string_view property) const { return m_colors.find(property) != m_colors.end(); }

    // An unset float reads 0.
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    bool HasFloat(std::string_view property) const { return m_floats.find(property) != m_floats.end(); }

    const std::shared_ptr<const Texture>& MainTexture() const { return m_texture; }
    void SetMainTexture(std::shared_ptr<const Texture> t);

    const std::map<std::string, Rgba, std::less<>>& Colors() const { return m_colors; }
    const std::map<std::string, float, std::less<>>& Floats() const { return m_floats; }
    uint64_t Version() const { return m_version; }

private:
    std::string m_name;
    std::string m_shader = "unlit";
    std::map<std::string, Rgba, std::less<>> m_colors;
    std::map<std::string, float, std::less<>> m_floats;
    std::shared_ptr<const Texture> m_texture;
    uint64_t m_version = 0;
};

}  // namespace vb
