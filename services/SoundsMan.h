#pragma once
// The game's sound effects by name. The sound player's object has one child per sound, named after it,
// with an audio source; the catalogue is built when the scene starts. A sound asked for while it still
// plays sounds again on a temporary copy, so quick repeats overlap instead of cutting each other off.
//
// Everything is reached through the class-wide calls; without a sound player (or before the scene
// started) no sound is found. Muting refuses new sounds and leaves the ones playing alone.
#include <map>
#include <string>
#include <string_view>

#include "audio/AudioSource.h"
#include "scene/Component.h"
#include "scene/Ref.h"
#include "scene/World.h"

namespace vb {

class SoundsMan : public Component {
public:
    static constexpr const char* kTypeName = "SoundsMan";
    // A temporary copy lives this long after its delay; a longer clip is cut off there.
    static constexpr float kCopyLifetime = 2.0f;  // seconds of game time

    // Plays the sound after `delay` seconds (at once when delay <= 0); false when muted or unknown.
    static bool Play(std::string_view name, float delay);
    // The same, always on a copy whose pitch is its own pitch times `pitch`.
    static bool PlayPitch(std::string_view name, float pitch, float delay);
    // Stops the catalogue's source of the sound; false when muted or unknown (nothing is stopped).
    static bool Stop(std::string_view name);
    static void MuteSFX(bool mute);
    static bool IsMuted();
    // The sound player of the running game, or null.
    static SoundsMan* Instance();
    // The catalogue's source of a sound, or null.
    static AudioSource* Find(std::string_view name);

    void OnCreated() override;
    void Start() override;

private:
    static bool PlayOn(std::string_view name, float delay, const float* pitch);
};

// The class-wide state of the sound player, one per running game.
struct SoundsManState : WorldService {
    std::map<std::string, Ref<AudioSource>, std::less<>> m_clips;  // sound name -> its source
    bool m_sfxMute = false;
    Ref<SoundsMan> _instance;
};

// Registers the sound and vibration components (and the audio source) with the scene-file registry.
void RegisterSoundComponents();

}  // namespace vb
