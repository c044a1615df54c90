#include "fx/FxPlaySound.h"

#include "services/SoundsMan.h"

namespace vb {

FxPlaySound::FxPlaySound(std::string nameSound, float fxTime, bool _next)
    : Effect(fxTime, _next), m_nameSound(std::move(nameSound)) {}

void FxPlaySound::Update() {
    // A muted or unknown sound simply does not play; the effect ends all the same.
    if (IsEnd()) SoundsMan::Play(m_nameSound, 0);
}

}  // namespace vb
