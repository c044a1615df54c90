#pragma once
// A perspective camera looking along its object's forward (+z) axis, y up. Screen points are pixels with
// the origin at the bottom-left; the z of a screen point is the distance in front of the camera along its
// forward axis (negative: behind it).
#include "math/Math.h"
#include "scene/Component.h"

namespace vb {

class Camera : public Component {
public:
    static constexpr const char* kTypeName = "Camera";
    static constexpr const char* kMainCameraTag = "MainCamera";

    // The camera of the running game tagged "MainCamera", else the first live camera; null without one.
    static Camera* Main();

    float FieldOfView() const { return m_fieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees);
    float NearClipPlane() const { return m_nearClipPlane; }
    float FarClipPlane() const { return m_farClipPlane; }
    void SetClipPlanes(float nearPlane, float farPlane);
    Rgba BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(Rgba c) { m_backgroundColor = c; }

    // The screen size in pixels: the game's screen, unless set for this camera (render targets, tests).
    Vec2 PixelSize() const;
    void SetPixelSize(Vec2 size) { m_pixelSize = size; }
    float Aspect() const;

    Mat4 ViewMatrix() const;        // world to camera space (x right, y up, z forward)
    Mat4 ProjectionMatrix() const;  // camera space to clip space, depth -1..1 (GL)

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // `screen.z` is the distance in front of the camera of the wanted point.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // From the near clip plane through the screen point, direction normalised.
    Ray ScreenPointToRay(const Vec2& screen) const;

    void OnEnabled() override;
    void OnDisabled() override;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_fieldOfView", m_fieldOfView);
        v.Field("m_nearClipPlane", m_nearClipPlane);
        v.Field("m_farClipPlane", m_farClipPlane);
        v.Field("m_backgroundColor", m_backgroundColor);
    }

private:
    // Camera-space point at distance `depth` under the screen point.
    Vec3 ScreenToCameraSpace(const Vec2& screen, float depth) const;

    float m_fieldOfView = 60.0f;
    float m_nearClipPlane = 0.3f;    // scene units
    float m_farClipPlane = 1000.0f;  // scene units
    Rgba m_backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    Vec2 m_pixelSize{0};  // 0: the game's screen
};

}  // namespace vb
