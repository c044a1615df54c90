#pragma once
// Vibrations by kind, reached from anywhere: light, medium and heavy pulses of the phone's haptics,
// each kind at most once per kInterval seconds of game time (faster requests are dropped silently).
// Muting switches the haptics off; a dropped or muted request still counts for the rate limit.
#include <array>

#include "scene/World.h"

namespace vb {

class Vibro {
public:
    static constexpr float _interval = 0.05f;  // seconds between two vibrations of the same kind
    static constexpr int kLight = 0, kMedium = 1, kHeavy = 2;

    static void Light();
    static void Medium();
    static void Heavy();
    // Switches the haptics off (true) or on (false).
    static void Mute(bool mute);
    // The rate limit of kind i: true (and the kind's clock restarts) when its interval has passed.
    static bool IntCalc(int i);

private:
    static void Vibrate(int kind);
};

// The class-wide state of Vibro, one per running game.
struct VibroState : WorldService {
    // Game time of the last vibration of each kind (light, medium, heavy; the rest unused).
    std::array<float, 8> _time{};
};

}  // namespace vb
