#include "CityGame.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assets/AssetStore.h"
#include "camera/CameraController.h"
#include "fx/EffectProc.h"
#include "gfx/RendererDetail.h"  // kFogStartShare
#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "render/Screen.h"
#include "scene/SceneObject.h"

namespace vb {
namespace {

// The scene's roots whose meshes make up the city (the grass, crew and cars are left out of the box).
constexpr const char* kCityRoots[] = {"buildings", "streets"};
constexpr float kViewMargin = 1.05f;  // room left around the city in the whole-city view
constexpr float kFarSlack = 1.1f;     // the far plane stays this much beyond the farthest corner
// The near plane moves up to this share of the nearest corner's depth, keeping the depth buffer fine at
// the long distance of the whole-city view.
constexpr float kNearShare = 0.5f;

const SceneObject* RootOf(const SceneObject& object) {
    const SceneObject* o = &object;
    while (o->Parent() && o->Parent()->Parent()) o = o->Parent();
    return o;
}

bool InCity(const SceneObject& object) {
    const std::string& root = RootOf(object)->Name();
    return std::any_of(std::begin(kCityRoots), std::end(kCityRoots),
                       [&](const char* n) { return root == n; });
}

}  // namespace

CityGame::~CityGame() = default;

bool CityGame::OpenWindow(int width, int height, std::string& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions options;
    options.width = width;
    options.height = height;
    // Frames are timed as fast as they draw, not at the display's pace.
    options.vsync = false;
    m_window = GfxWindow::Open(options, error);
    if (m_window) m_size = m_window->DrawableSize();
    return m_window != nullptr;
}

bool CityGame::StartGame(const std::filesystem::path& saveFolder, std::string& error) {
    m_options.saveDir = saveFolder.string();
    m_session = std::make_unique<GameSession>(m_options);
    if (!m_session->Start(/*silent=*/true)) {
        error = "the city scene did not load";
        return false;
    }
    return true;
}

bool CityGame::StartRenderer(std::string& error) {
    World& world = GetWorld();
    m_renderer = std::make_unique<Renderer>();
    if (!m_renderer->Init(&world.Service<AssetStore>(), error, m_session->SaveFolder())) return false;
    // As the window's frame loop: the game's screen is the drawable, drawn at the render step.
    Screen::Get().SetSize(static_cast<int>(m_size.x), static_cast<int>(m_size.y));
    m_render = std::make_unique<RenderSystem>(*m_renderer, m_size);
    return true;
}

void CityGame::Frame(bool capture) {
    if (capture) m_render->RequestCapture();
    GetWorld().Frame(kFrameSeconds);
    // The software renderer draws asynchronously; the frame counts once all of its work is done.
    glFinish();
}

float ViewWholeCity(World& world) {
    Bounds city;
    bool any = false;
    for (const MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
        if (!r->IsActiveAndEnabled() || !InCity(r->Object())) continue;
        const Bounds b = r->WorldBounds();
        if (any)
            city.Encapsulate(b);
        else
            city = b;
        any = true;
    }
    CameraController* rig = CameraController::Instance();
    Camera* camera = Camera::Main();
    if (!any || !rig || !camera) return 0;

    rig->m_dontReturn = true;
    EffectProc::GetProc(rig->Object()).ClearEffects();
    const Vec3 pivot{city.center.x, 0, city.center.z};
    rig->Object().SetPosition(pivot);

    // The camera sits `d` behind the pivot along its view direction; a corner at v from the pivot is at
    // depth dot(v, f) + d, and is in view when its side and up offsets fit the half angles at that depth.
    const Quat rotation = camera->Object().Rotation();
    const Vec3 f = rotation * kVec3Forward, r = rotation * kVec3Right, u = rotation * kVec3Up;
    const float tanUp = std::tan(glm::radians(camera->FieldOfView()) * 0.5f);
    const float tanSide = tanUp * camera->Aspect();
    float distance = 0, deepest = 0, shallowest = 0;
    const Vec3 lo = city.Min(), hi = city.Max();
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        const Vec3 v = corner - pivot;
        const float depth = glm::dot(v, f);
        distance = std::max(
            {distance, std::abs(glm::dot(v, u)) / tanUp - depth, std::abs(glm::dot(v, r)) / tanSide - depth});
        deepest = std::max(deepest, depth);
        shallowest = std::min(shallowest, depth);
    }
    distance *= kViewMargin;
    // The fog grows with the far plane: pushed out until the whole city stands in front of the fog, the
    // picture shows the city rather than haze (the fragments pay the same either way).
    const float far = (distance + deepest) * kFarSlack / kFogStartShare;
    const float near = std::max(camera->NearClipPlane(), (distance + shallowest) * kNearShare);
    if (far > camera->FarClipPlane()) camera->SetClipPlanes(near, far);
    rig->MoveZoom(distance, /*saveZoom=*/false, /*isMoveBack=*/false, /*forced=*/true);
    return distance;
}

}  // namespace vb
