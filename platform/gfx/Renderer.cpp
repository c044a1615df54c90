/*
 * Runs a frame from clearing the target through the scene to the interface, and handles start-up
 * and context loss around it. Init must succeed before Render does more than clear; ContextLost
 * returns to that state and Rebuild leaves it again. RenderSystem hooks Render into a World and
 * reads the pixels back when a capture was requested.
 */
#include "gfx/Renderer.h"

#include <algorithm>
#include <cmath>

#include "assets/AssetStore.h"
#include "gfx/Frustum.h"
#include "gfx/ProgramCache.h"
#include "gfx/RendererDetail.h"
#include "log/Log.h"
#include "render/Camera.h"
#include "scene/SceneObject.h"

namespace vb {

namespace {
constexpr uint64_t kCollectEveryFrames = 120;  // how often caches drop what was not drawn lately
// Bands of the sky gradient: the colour is worked out at their edges; 48 keep the steps invisible.
constexpr int kSkyRows = 48;
}  // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

// The program cache lives only for this call, since programs are built nowhere else. On failure
// m_ready stays false.
bool Renderer::Init(const AssetStore* assets, std::string& error, std::filesystem::path saveFolder) {
    m_assets = assets;
    m_saveFolder = std::move(saveFolder);
    ProgramCache cache(m_saveFolder);
    m_ready = m_shaders.Build(assets, error, &cache);
    return m_ready;
}

void Renderer::ContextLost() {
    m_shaders.Abandon();
    m_meshes.Abandon();
    m_textures.Abandon();
    m_batcher.Abandon();
    m_ui.Abandon();
    m_sprites.Abandon();
    m_emptyVao.Abandon();
    m_ready = false;
}

bool Renderer::Rebuild(std::string& error) {
    ContextLost();
    // Init takes the folder by value, so m_saveFolder is copied before it is assigned to.
    return Init(m_assets, error, m_saveFolder);
}

void Renderer::Render(Vec2 size) {
    ++m_frame;
    m_stats = {};
    // At least one pixel each way; ReadPixels applies the same limit, so both agree on the size.
    const auto width = static_cast<GLsizei>(std::max(1.0f, size.x));
    const auto height = static_cast<GLsizei>(std::max(1.0f, size.y));
    glViewport(0, 0, width, height);
    // glClear obeys the depth mask, which DrawInterface leaves off; without this line the next
    // frame would keep the old depth.
    glDepthMask(GL_TRUE);
    Camera* camera = Camera::Main();
    const Rgba bg = camera ? camera->BackgroundColor() : Rgba{0, 0, 0, 1};
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!m_ready) return;
    if (camera) {
        DrawScene(*camera);
    } else if (!m_warnedNoCamera) {
        LogWarning("gfx", "the scene has no camera: only the interface is drawn");
        m_warnedNoCamera = true;
    }
    if (m_settings.interface) DrawInterface(size);
    // Eviction waits for the next multiple of 120: a mesh last drawn in frame 1 is over its
    // 300-frame limit from 302 on, but goes at 360.
    if (m_frame % kCollectEveryFrames == 0) {
        m_meshes.Collect(m_frame);
        m_textures.Collect(m_frame);
    }
}

void Renderer::DrawSky(const Camera& camera) {
    const Program& p = m_shaders.Get(ProgramId::Sky);
    const SceneObject& o = camera.Object();
    // The clamp keeps the half angle below 90 degrees, where the tangent runs away. A 60 degree
    // view gives about 0.577, and with an aspect of 2 the right vector below is about 1.155 long.
    const float tanHalf = std::tan(std::clamp(camera.FieldOfView(), 1.0f, 179.0f) * kDeg2Rad * 0.5f);
    const Rgba bg = camera.BackgroundColor();
    const Vec3 zenith{bg.r, bg.g, bg.b};
    // A zenith channel of 0.2 becomes 0.2 * 0.45 + 0.55 = 0.64 at the horizon.
    const Vec3 horizon = glm::mix(zenith, Vec3(1.0f), kHorizonWhiteness);
    glUseProgram(p.gl.Get());
    glUniform3fv(p.u.forward, 1, &o.Forward()[0]);
    const Vec3 right = o.Right() * (tanHalf * camera.Aspect()), up = o.Up() * tanHalf;
    glUniform3fv(p.u.right, 1, &right[0]);
    glUniform3fv(p.u.up, 1, &up[0]);
    glUniform3fv(p.u.zenith, 1, &zenith[0]);
    glUniform3fv(p.u.horizon, 1, &horizon[0]);
    glUniform3fv(p.u.below, 1, &horizon[0]);
    glUniform1f(p.u.rows, static_cast<float>(kSkyRows));
    // Made on first use, and again after ContextLost has forgotten it.
    if (!m_emptyVao) m_emptyVao = MakeGlVertexArray();
    glBindVertexArray(m_emptyVao.Get());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The sky is tested against depth but writes none, so it cannot hide geometry drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Two vertices per band edge: 48 bands have 49 edges, so 98 vertices and 96 triangles, as
    // counted below.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * (kSkyRows + 1));
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    ++m_stats.drawCalls;
    m_stats.triangles += 2 * kSkyRows;
}

void Renderer::DrawInterface(Vec2 size) {
    BuildUiDrawList(m_uiItems);
    if (m_uiItems.empty()) return;
    // Without a store from Init, the current World must provide one.
    const AssetStore& assets = m_assets ? *m_assets : World::Current().Service<AssetStore>();
    m_ui.Build(m_uiItems, m_fonts, assets);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 leaves 0.75, where the
    // colour factors would leave 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_ui.Draw(m_shaders.Get(ProgramId::Ui), size, m_textures, m_frame, m_stats);
    glDisable(GL_BLEND);
}

Texture Renderer::ReadPixels(Vec2 size) {
    const int w = static_cast<int>(std::max(1.0f, size.x)), h = static_cast<int>(std::max(1.0f, size.y));
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The window's alpha is whatever blending left there; a picture of it is opaque.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return Texture(w, h, std::move(pixels));
}

// Keeps the World it registers with, so the destructor unregisters from that same one even if
// another is current by then. Both the World and the renderer must outlive this object.
RenderSystem::RenderSystem(Renderer& renderer, Vec2 size)
    : m_world(World::Current()), m_renderer(renderer), m_size(size) {
    m_world.AddSystem(this);
}

RenderSystem::~RenderSystem() {
    m_world.RemoveSystem(this);
}

void RenderSystem::OnRender() {
    // A capture requested while drawing is off stays pending until a frame is drawn.
    if (!m_enabled) return;
    m_renderer.Render(m_size);
    if (m_captureWanted) {
        m_capture = Renderer::ReadPixels(m_size);
        m_captureWanted = false;
    }
}

}  // namespace vb
