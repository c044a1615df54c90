#pragma once
// Plays a sound by name when the effect ends: queued behind other effects, it times a sound to a moment of
// an animation. A cleared one never plays.
#include <string>

#include "fx/Effect.h"

namespace vb {

class FxPlaySound : public Effect {
public:
    FxPlaySound(std::string nameSound, float fxTime, bool _next = false);

protected:
    void Update() override;

private:
    std::string m_nameSound;
};

}  // namespace vb
