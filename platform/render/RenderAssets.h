#pragma once
// Textures, sprites, materials and meshes of the running game by asset path, loaded once and shared.
// A missing or broken asset is one log line and a fallback that draws plainly: a white texture, a white
// unlit material, an empty mesh. The fallback is remembered under the path, so the line is not repeated.
//
// Material assets are JSON:
//   { "shader": "voxel", "color": "#ffffff", "colors": { "_Emission": [0, 0, 0, 1] },
//     "floats": { "_Glossiness": 0.2 }, "texture": "Textures/palette", "filter": "point" }
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "render/Material.h"
#include "render/Mesh.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "scene/World.h"

namespace vb {

class RenderAssets : public WorldService {
public:
    using MeshLoader = std::function<std::shared_ptr<Mesh>(std::string_view assetPath)>;

    static RenderAssets& Get() { return World::Current().Service<RenderAssets>(); }

    std::shared_ptr<const Texture> LoadTexture(std::string_view path);
    // The whole texture as a sprite, pivot at the centre.
    Sprite LoadSprite(std::string_view path);
    std::shared_ptr<Material> LoadMaterial(std::string_view path);
    // Meshes come in the format of whoever bakes them; that code installs the loader.
    void SetMeshLoader(MeshLoader loader) { m_meshLoader = std::move(loader); }
    std::shared_ptr<Mesh> LoadMesh(std::string_view path);

    // The shared fallbacks.
    const std::shared_ptr<const Texture>& WhiteTexture();
    const std::shared_ptr<Material>& DefaultMaterial();

private:
    std::shared_ptr<Material> ParseMaterial(std::string_view path, const std::string& text);

    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> m_textures;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> m_materials;
    std::map<std::string, std::shared_ptr<Material>> m_materialsByDefinition;  // canonical JSON text
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> m_meshes;
    std::shared_ptr<const Texture> m_white;
    std::shared_ptr<Material> m_defaultMaterial;
    MeshLoader m_meshLoader;
};

}  // namespace vb
