/*
 * Converts between world space and screen pixels for a perspective camera, and keeps the camera in
 * RenderRegistry while it is enabled, which is where Main looks. WorldToScreenPoint and
 * ScreenToCameraSpace are inverses built on the same field of view, aspect and pixel size, so a
 * change to one needs the matching change in the other and in ProjectionMatrix.
 */
#include "render/Camera.h"

#include <algorithm>
#include <cmath>

#include "log/Log.h"
#include "render/RenderRegistry.h"
#include "render/Screen.h"
#include "scene/SceneObject.h"

namespace vb {

namespace {
constexpr float kMinFieldOfView = 1.0f;    // degrees
constexpr float kMaxFieldOfView = 179.0f;  // degrees
constexpr float kMinNearClip = 0.01f;      // scene units: depth precision collapses closer in
}  // namespace

Camera* Camera::Main() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    const auto& cameras = world->Service<RenderRegistry>().Cameras();
    for (Camera* c : cameras)
        if (c->Object().CompareTag(kMainCameraTag)) return c;
    return cameras.empty() ? nullptr : cameras.front();
}

void Camera::OnEnabled() {
    RenderRegistry::Get().Add(this);
}
void Camera::OnDisabled() {
    RenderRegistry::Get().Remove(this);
}

void Camera::SetFieldOfView(float degrees) {
    m_fieldOfView = std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    m_nearClipPlane = std::max(nearPlane, kMinNearClip);
    // Far stays at least twice near, so the projection never divides by a zero depth range: near
    // 0.3 with far 0.1 gives far 0.6.
    m_farClipPlane = std::max(farPlane, m_nearClipPlane * 2.0f);
}

Vec2 Camera::PixelSize() const {
    // A size below one pixel on either axis counts as not set.
    if (m_pixelSize.x >= 1 && m_pixelSize.y >= 1) return m_pixelSize;
    return Screen::Size();
}

float Camera::Aspect() const {
    const Vec2 s = PixelSize();
    return s.x / s.y;
}

Mat4 Camera::ViewMatrix() const {
    // Scale is left out: a camera under a scaled parent still sees in scene units.
    const Mat4 pose = glm::translate(Mat4(1.0f), Object().Position()) * glm::mat4_cast(Object().Rotation());
    return glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix() const {
    // Scene values are clamped here, not at load, so a scene keeps what it authored.
    const float fov = std::clamp(m_fieldOfView, kMinFieldOfView, kMaxFieldOfView) * kDeg2Rad;
    const float n = std::max(m_nearClipPlane, kMinNearClip);
    const float f = std::max(m_farClipPlane, n * 2.0f);
    return glm::perspectiveLH_NO(fov, Aspect(), n, f);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 view = Vec3(ViewMatrix() * Vec4(world, 1.0f));
    const Vec2 size = PixelSize();
    const float tanHalf =
        std::tan(std::clamp(m_fieldOfView, kMinFieldOfView, kMaxFieldOfView) * kDeg2Rad * 0.5f);
    // A point on the camera plane has no screen position; keep it finite rather than infinite.
    const float depth = std::abs(view.z) < 1e-6f ? 1e-6f : view.z;
    const float ndcX = view.x / (depth * tanHalf * Aspect());
    const float ndcY = view.y / (depth * tanHalf);
    // With a 90 degree view on 200x100 pixels, camera-space (2, 0.5, 2) gives ndc (0.5, 0.25) and
    // so pixel (150, 62.5). The z returned is the true depth, not the substituted one, and stays
    // negative behind the camera.
    return {(ndcX + 1.0f) * 0.5f * size.x, (ndcY + 1.0f) * 0.5f * size.y, view.z};
}

Vec3 Camera::ScreenToCameraSpace(const Vec2& screen, float depth) const {
    const Vec2 size = PixelSize();
    const float tanHalf =
        std::tan(std::clamp(m_fieldOfView, kMinFieldOfView, kMaxFieldOfView) * kDeg2Rad * 0.5f);
    // Undoes the mapping above: pixel x 150 of 200 gives 0.5, and at depth 2 with aspect 2 and a
    // 90 degree view that is x = 2.
    const float ndcX = screen.x / size.x * 2.0f - 1.0f;
    const float ndcY = screen.y / size.y * 2.0f - 1.0f;
    return {ndcX * depth * tanHalf * Aspect(), ndcY * depth * tanHalf, depth};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Vec3 view = ScreenToCameraSpace({screen.x, screen.y}, screen.z);
    return Object().Position() + Object().Rotation() * view;
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    const float n = std::max(m_nearClipPlane, kMinNearClip);
    const Vec3 view = ScreenToCameraSpace(screen, n);
    const Quat rot = Object().Rotation();
    Ray ray;
    ray.origin = Object().Position() + rot * view;
    // `view` is the offset from the camera to the near plane, so it doubles as the direction. The
    // clamped near distance keeps its length above zero for normalising.
    ray.direction = glm::normalize(rot * view);
    return ray;
}

}  // namespace vb
