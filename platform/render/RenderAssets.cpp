/*
 * Loads render assets by path and remembers the result, so later requests for a path return the
 * same object. Each loader looks in its map, tries the asset, falls back to a plain substitute on
 * failure and stores whichever it got. Materials pull in their textures through LoadTexture and
 * are also shared between paths whose definitions match. Returned materials and meshes are shared
 * and mutable, so a change to one shows up wherever it is used.
 */
#include "render/RenderAssets.h"

#include "assets/AssetStore.h"
#include "log/Log.h"
#include "scenefile/FieldIO.h"

namespace vb {

namespace {
constexpr const char* kLog = "render";
}

const std::shared_ptr<const Texture>& RenderAssets::WhiteTexture() {
    if (!m_white) {
        // No path: a copy of an object showing it does not try to load it back.
        m_white = std::make_shared<const Texture>(1, 1);
    }
    return m_white;
}

// Created on first use and handed to everyone who lacks a material; recolouring it directly would
// recolour them all.
const std::shared_ptr<Material>& RenderAssets::DefaultMaterial() {
    if (!m_defaultMaterial) m_defaultMaterial = std::make_shared<Material>("(default)");
    return m_defaultMaterial;
}

std::shared_ptr<const Texture> RenderAssets::LoadTexture(std::string_view path) {
    if (auto it = m_textures.find(path); it != m_textures.end()) return it->second;
    std::shared_ptr<const Texture> result;
    auto& assets = World::Current().Service<AssetStore>();
    if (!assets.Exists(path)) {
        LogError(kLog, "missing texture '{}'; drawing it white", path);
    } else if (auto decoded = Texture::Decode(assets.Read(path), std::string(path))) {
        result = std::make_shared<const Texture>(std::move(*decoded));
    } else {
        LogError(kLog, "texture '{}' cannot be used; drawing it white", path);
    }
    // Fallbacks are stored like real results, so an asset that appears later under this path is
    // not picked up by this service.
    if (!result) result = WhiteTexture();
    m_textures.emplace(std::string(path), result);
    return result;
}

Sprite RenderAssets::LoadSprite(std::string_view path) {
    return Sprite::Whole(LoadTexture(path));
}

std::shared_ptr<Material> RenderAssets::LoadMaterial(std::string_view path) {
    if (auto it = m_materials.find(path); it != m_materials.end()) return it->second;
    std::shared_ptr<Material> result;
    auto& assets = World::Current().Service<AssetStore>();
    if (!assets.Exists(path))
        LogError(kLog, "missing material '{}'; using the default material", path);
    else
        result = ParseMaterial(path, assets.ReadText(path));
    // A null result means the file was missing or unusable. It skips the definition map, so the
    // default material is not registered as the match for some definition.
    if (result) {
        // Material files that say the same (the palette material of every model that shares the city's
        // palette) are one material, so their meshes can be drawn together.
        const Json definition = Json::parse(assets.ReadText(path), nullptr, false);
        // Dumping the parsed JSON removes differences in whitespace. If the text is already known,
        // emplace adds nothing and the earlier material is taken, along with the name it got from
        // its own path.
        auto [it, added] = m_materialsByDefinition.emplace(definition.dump(), result);
        if (!added) result = it->second;
    }
    if (!result) result = DefaultMaterial();
    m_materials.emplace(std::string(path), result);
    return result;
}

std::shared_ptr<Material> RenderAssets::ParseMaterial(std::string_view path, const std::string& text) {
    // With exceptions switched off, a syntax error yields a discarded value, which the next test
    // catches. Past that test, a member of the wrong type costs a warning and leaves that property
    // unset.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        LogError(kLog, "material '{}' is not a JSON object; using the default material", path);
        return nullptr;
    }
    auto m = std::make_shared<Material>(std::string(path));
    auto warn = [&](std::string_view what) { LogWarning(kLog, "material '{}': {} ignored", path, what); };
    if (auto it = j.find("shader"); it != j.end()) {
        if (it->is_string())
            m->SetShader(it->get<std::string>());
        else
            warn("a \"shader\" that is not a text");
    }
    if (auto it = j.find("color"); it != j.end()) {
        Rgba c;
        if (ParseColor(*it, c))
            m->SetColor(c);
        else
            warn("a malformed \"color\"");
    }
    // Runs after "color", so a "_Color" entry in here overrides the shorthand.
    if (auto it = j.find("colors"); it != j.end() && it->is_object()) {
        for (auto& [name, value] : it->items()) {
            Rgba c;
            if (ParseColor(value, c))
                m->SetColor(name, c);
            else
                warn("a malformed colour \"" + name + "\"");
        }
    }
    if (auto it = j.find("floats"); it != j.end() && it->is_object()) {
        for (auto& [name, value] : it->items()) {
            if (value.is_number())
                m->SetFloat(name, value.get<float>());
            else
                warn("a float \"" + name + "\" that is not a number");
        }
    }
    if (auto it = j.find("texture"); it != j.end()) {
        if (!it->is_string()) {
            warn("a \"texture\" that is not an asset path");
        } else {
            std::shared_ptr<const Texture> tex = LoadTexture(it->get<std::string>());
            const bool point = j.value("filter", std::string()) == "point";
            // The white fallback stays shared: it is a single texel, which looks the same with
            // either filter.
            if (point && tex != WhiteTexture()) {
                // The cached texture is shared; a filter differing per material gets its own copy.
                auto copy = std::make_shared<Texture>(*tex);
                copy->SetFilter(TextureFilter::Point);
                tex = std::move(copy);
            }
            m->SetMainTexture(std::move(tex));
        }
    }
    return m;
}

// The loader has to be installed before the first request for a path: the empty mesh made without
// one is remembered too. A loader that returns null is handled the same way, so callers get a mesh
// in each case.
std::shared_ptr<Mesh> RenderAssets::LoadMesh(std::string_view path) {
    if (auto it = m_meshes.find(path); it != m_meshes.end()) return it->second;
    std::shared_ptr<Mesh> result;
    if (!m_meshLoader)
        LogError(kLog, "mesh '{}': no mesh loader is installed; the mesh is empty", path);
    else if (!(result = m_meshLoader(path)))
        LogError(kLog, "mesh '{}' cannot be loaded; the mesh is empty", path);
    if (!result) result = std::make_shared<Mesh>(std::string(path));
    m_meshes.emplace(std::string(path), result);
    return result;
}

}  // namespace vb
