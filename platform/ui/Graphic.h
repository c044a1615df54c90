#pragma once
// Base of the widgets that draw: a colour and whether presses land on them (raycast target).
#include "math/Math.h"
#include "scene/Component.h"

namespace vb {

class Graphic : public Component {
public:
    Rgba GetColor() const { return m_color; }
    void SetColor(Rgba c) { m_color = c; }
    float Alpha() const { return m_color.a; }
    void SetAlpha(float a) { m_color.a = a; }
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool on) { m_raycastTarget = on; }

    // Colour as drawn: alpha times the opacity of the groups above.
    Rgba DrawColor() const;

protected:
    template <typename V>
    void VisitGraphic(V& v) {
        v.Field("m_color", m_color);
        v.Field("m_raycastTarget", m_raycastTarget);
    }

private:
    Rgba m_color;
    bool m_raycastTarget = true;
};

}  // namespace vb
