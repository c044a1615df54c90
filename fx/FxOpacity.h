#pragma once
// Fades the target's interface graphic (an image or a text label): alpha from `a` to `b`, the colour
// channels as they are. A target without a graphic is left alone.
#include "fx/Effect.h"
#include "scene/Ref.h"

namespace vb {

class Graphic;

class FxOpacity : public Effect {
public:
    FxOpacity(float a, float b, float fxTime, bool _next = false);

protected:
    void onStart() override;
    void Update() override;

private:
    Graphic* FindGraphic();

    Ref<Graphic> m_graphic;
    float m_a;
    float m_b;
};

}  // namespace vb
