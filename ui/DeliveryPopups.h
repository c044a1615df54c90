#pragma once
// What a delivery earned, where it was earned: a "+N" that rises from the site and fades, N being the
// coins the delivery paid. The HUD holds the label copied for each delivery (m_template, switched off)
// and the layer the copies go on (m_layer).
#include "math/Math.h"
#include "scene/Component.h"
#include "scene/Ref.h"
#include "scene/SceneObject.h"

namespace vb {

class DeliveryPopups : public Component {
public:
    static constexpr const char* kTypeName = "DeliveryPopups";
    static constexpr float kRiseSeconds = 1.0f;
    static constexpr float kRisePixels = 90.0f;  // at the canvas's reference height
    static constexpr float kAboveSite = 2.5f;    // units above the delivering worker's feet

    Ref<SceneObject> m_template;
    Ref<SceneObject> m_layer;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_template", m_template);
        v.Field("m_layer", m_layer);
    }

    // Shows "+coins" over `site` on the popups of the running game; nothing for 0 coins, off screen or
    // without popups in the scene.
    static void Show(const Vec3& site, int coins);

    void OnCreated() override;
    void OnDestroyed() override;

private:
    void Spawn(const Vec3& site, int coins);
};

}  // namespace vb
