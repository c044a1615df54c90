/*
 * Passes pulses to the haptics service through a rate limit per kind, whose clocks live in the
 * world's state; with no current world, IntCalc refuses and nothing happens.
 */
#include "services/Vibro.h"

#include "haptics/Haptics.h"

namespace vb {

bool Vibro::IntCalc(int i) {
    World* world = World::CurrentOrNull();
    if (!world) return false;
    auto& times = world->Service<VibroState>()._time;
    if (i < 0 || i >= static_cast<int>(times.size())) return false;
    const float now = world->Time().time();
    // After a pulse at 1.00 the same kind is refused at 1.03 and allowed at 1.06; a refusal leaves
    // the clock alone.
    if (now - times[static_cast<size_t>(i)] < _interval) return false;
    times[static_cast<size_t>(i)] = now;
    return true;
}

void Vibro::Vibrate(int kind) {
    if (!IntCalc(kind)) return;
    Haptics& haptics = World::Current().Service<Haptics>();
    if (haptics.IsEnabled()) haptics.Pulse(static_cast<HapticKind>(kind));
}

void Vibro::Light() {
    Vibrate(kLight);
}
void Vibro::Medium() {
    Vibrate(kMedium);
}
void Vibro::Heavy() {
    Vibrate(kHeavy);
}

void Vibro::Mute(bool mute) {
    if (World* world = World::CurrentOrNull()) world->Service<Haptics>().SetEnabled(!mute);
}

}  // namespace vb
