#pragma once
// The game's sound effects, synthesised: short mono 16-bit PCM WAV clips, each shaped after what it marks
// (a rising chime when a building starts, a fanfare when it is done, a ding for a coin, a horn for a car).
#include <cstdint>
#include <string>
#include <vector>

namespace vb::citygen {

inline constexpr int kSoundRate = 22050;  // frames per second

struct SoundClip {
    std::string name;  // the name the game plays it by, "spawn_coin"
    std::vector<uint8_t> wav;
    double seconds = 0;
};

// Every clip the game plays, in a fixed order.
std::vector<SoundClip> MakeSounds();

// A WAV file of mono 16-bit samples at kSoundRate.
std::vector<uint8_t> WavBytes(const std::vector<int16_t>& samples);

}  // namespace vb::citygen
