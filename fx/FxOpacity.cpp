/*
 * Sets the alpha of the target's Graphic: m_a in onStart, then a linear blend towards m_b.
 */
#include "fx/FxOpacity.h"

#include "scene/SceneObject.h"
#include "ui/Graphic.h"

namespace vb {

FxOpacity::FxOpacity(float a, float b, float fxTime, bool _next) : Effect(fxTime, _next), m_a(a), m_b(b) {}

// Searches the target only while m_graphic is empty, so a graphic that appears late is still
// found.
Graphic* FxOpacity::FindGraphic() {
    if (Graphic* g = m_graphic.get()) return g;
    SceneObject* t = GetTargetObj();
    Graphic* g = t ? t->GetComponent<Graphic>() : nullptr;
    m_graphic = g;
    return g;
}

void FxOpacity::onStart() {
    if (Graphic* g = FindGraphic()) g->SetAlpha(m_a);
}

void FxOpacity::Update() {
    if (Graphic* g = FindGraphic()) g->SetAlpha(m_a + (m_b - m_a) * GetCoeff());
}

}  // namespace vb
