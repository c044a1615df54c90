#pragma once
// A counter that counts from one whole number to another on the target's text label. It never holds back
// the effects queued after it. On a number label (which shows large numbers short) it hands over the
// number; on a plain label it writes every digit, so the counter can read its own text back.
#include <cstdint>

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
    int64_t Current() const;

    Ref<Text> m_label;
    int m_from;
    int m_to;
};

}  // namespace vb
