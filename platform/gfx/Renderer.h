#pragma once
// Draws the running game: a sky gradient, the meshes of the scene (the ground and its streets, the
// buildings with their palette material, vehicles and people), the sprite renderers, then the canvases
// on top. What is drawn comes from the render registry of the current World; the renderer keeps only
// GPU copies (meshes uploaded once and again when their version changes, merged batches of small static
// parts) and never changes the scene.
//
// Lit materials ("voxel", and any shader name it does not know) get the scene's first directional
// light as the sun, hemisphere ambient and a ground-contact occlusion term; "unlit" and "sprite" draw
// their texture times colour. A material whose colour alpha is below 1 is drawn blended, back to front.
// When no live renderer is on an object tagged kGroundTag (or under one), a plain ground plane is drawn
// at the street level.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Font.h"
#include "gfx/MeshCache.h"
#include "gfx/RenderStats.h"
#include "gfx/ShaderLibrary.h"
#include "gfx/StaticBatcher.h"
#include "gfx/TextureCache.h"
#include "gfx/UiRenderer.h"
#include "math/Math.h"
#include "render/Texture.h"
#include "scene/World.h"

namespace vb {

class AssetStore;
class Camera;
class MeshRenderer;

inline constexpr const char* kGroundTag = "Ground";

struct RenderSettings {
    bool sky = true;
    bool interface = true;  // the canvases
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the programs in the current GL context, shader sources from `assets` when given, and keeps
    // them compiled in `saveFolder` for the next start when one is given. False, with `error`, when the
    // driver cannot run them.
    bool Init(const AssetStore* assets, std::string& error, std::filesystem::path saveFolder = {});

    // Draws the current World into the bound framebuffer of `size` pixels.
    void Render(Vec2 size);
    const RenderStats& LastStats() const { return m_stats; }
    RenderSettings& Settings() { return m_settings; }

    // The context was lost (a phone paused the app): every GL name is forgotten without a GL call.
    void ContextLost();
    // In the new context: programs are built again; meshes, textures and batches upload when next drawn.
    bool Rebuild(std::string& error);

    // The pixels of the frame just drawn (read them before the swap), rows bottom first.
    static Texture ReadPixels(Vec2 size);

    uint64_t MeshUploads() const { return m_meshes.UploadCount(); }
    const StaticBatcher& Batcher() const { return m_batcher; }
    uint64_t FrameCount() const { return m_frame; }

private:
    struct DrawItem;
    struct FrameLight;

    void DrawScene(Camera& camera);
    void DrawSky(const Camera& camera);
    void GatherMeshes(const class Frustum& frustum, const Vec3& eye, std::vector<DrawItem>& opaque,
                      std::vector<DrawItem>& blended, bool& sceneHasGround);
    void AddPlainGround(const Camera& camera, std::vector<DrawItem>& opaque);
    void SetFrameUniforms(const Camera& camera, const Mat4& viewProj);
    void DrawItems(std::vector<DrawItem>& items);
    void DrawSprites(const Vec3& eye);
    void DrawInterface(Vec2 size);

    const AssetStore* m_assets = nullptr;
    std::filesystem::path m_saveFolder;
    ShaderLibrary m_shaders;
    MeshCache m_meshes;
    TextureCache m_textures;
    StaticBatcher m_batcher;
    FontLibrary m_fonts;
    UiRenderer m_ui;
    GpuGeometry m_sprites;
    GlVertexArray m_emptyVao;  // the sky's strip is made from the vertex index alone
    std::shared_ptr<Mesh> m_groundMesh;
    std::shared_ptr<Material> m_groundMaterial;
    std::vector<MeshRenderer*> m_singles;
    std::vector<UiDrawItem> m_uiItems;
    RenderSettings m_settings;
    RenderStats m_stats;
    uint64_t m_frame = 0;
    bool m_ready = false;
    bool m_warnedNoCamera = false;
};

// Draws with a Renderer at the render step of every frame of the World it was made in.
class RenderSystem : public WorldSystem {
public:
    RenderSystem(Renderer& renderer, Vec2 size);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void SetSize(Vec2 size) { m_size = size; }
    // Off while the game runs faster than it is shown (simulating ahead), or while the window is hidden.
    void SetEnabled(bool on) { m_enabled = on; }
    // The next drawn frame is also read back (before the swap).
    void RequestCapture() { m_captureWanted = true; }
    bool HasCapture() const { return m_capture.Width() > 0; }
    const Texture& Capture() const { return m_capture; }

    void OnRender() override;

private:
    World& m_world;
    Renderer& m_renderer;
    Vec2 m_size;
    bool m_enabled = true;
    bool m_captureWanted = false;
    Texture m_capture;
};

}  // namespace vb
