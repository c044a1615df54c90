#pragma once
// Sunlight along its object's forward axis, with the ambient light that fills the shadows.
#include "math/Math.h"
#include "scene/Component.h"
#include "scene/SceneObject.h"

namespace vb {

class DirectionalLight : public Component {
public:
    static constexpr const char* kTypeName = "DirectionalLight";

    Vec3 Direction() const { return Object().Forward(); }  // the way the light travels
    Rgba GetColor() const { return m_color; }
    void SetColor(Rgba c) { m_color = c; }
    float Intensity() const { return m_intensity; }
    void SetIntensity(float i) { m_intensity = i; }
    Rgba Ambient() const { return m_ambient; }

    void OnEnabled() override;
    void OnDisabled() override;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_color", m_color);
        v.Field("m_intensity", m_intensity);
        v.Field("m_ambient", m_ambient);
    }

private:
    Rgba m_color{1.0f, 0.96f, 0.9f, 1.0f};
    float m_intensity = 1.0f;
    Rgba m_ambient{0.45f, 0.47f, 0.52f, 1.0f};
};

}  // namespace vb
