#pragma once
// A sound on a scene object: a WAV clip from the asset store with its volume, pitch and loop flag.
// Playing again restarts it; a source that is switched off or destroyed falls silent.
#include "audio/AudioBackend.h"
#include "scene/Component.h"
#include "scenefile/Fields.h"

namespace vb {

class AudioSystem;

class AudioSource : public Component {
public:
    static constexpr const char* kTypeName = "AudioSource";

    AssetPath m_clip;  // "Sounds/spawn_coin.wav"
    float m_volume = 1;
    float m_pitch = 1;
    bool m_loop = false;
    bool m_playOnAwake = false;  // plays each time the source becomes active

    template <typename V>
    void Visit(V& v) {
        v.Field("m_clip", m_clip);
        v.Field("m_volume", m_volume);
        v.Field("m_pitch", m_pitch);
        v.Field("m_loop", m_loop);
        v.Field("m_playOnAwake", m_playOnAwake);
    }

    void Play() { PlayDelayed(0); }
    void PlayDelayed(float seconds);
    void Stop();
    // True while waiting for a delay and while the clip sounds.
    bool isPlaying() const;
    float pitch() const { return m_pitch; }
    void setPitch(float pitch);
    float volume() const { return m_volume; }
    void setVolume(float volume);

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    AudioSystem* System() const;  // null while the world has none (no sound was ever played)

    AudioVoiceId m_voice = 0;
    bool m_warned = false;
};

// Registers the audio components with the scene-file registry.
void RegisterAudioComponents();

}  // namespace vb
