#pragma once
// A counter that counts from one whole number to another on the target's text label. It never holds back
// the effects queued after it, and it always shows whole decimal numbers, so a counter can read its own
// text back as its current value.
#include "fx/Effect.h"
#include "scene/Ref.h"

namespace vb {

class Text;

class FxScore : public Effect {
public:
    FxScore(int from, int to, float time);

protected:
    void Update() override;

private:
    Ref<Text> m_label;
    int m_from;
    int m_to;
};

}  // namespace vb
