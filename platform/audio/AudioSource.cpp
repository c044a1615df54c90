/*
 * Connects a scene object to the world's AudioSystem by holding the id of at most one voice.
 * Playing drops the old voice, loads the clip and keeps the new id; later changes of pitch, volume
 * or state go through that id. Zero means there is no voice to address.
 */
#include "audio/AudioSource.h"

#include <utility>

#include "audio/AudioSystem.h"
#include "log/Log.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "scenefile/ComponentRegistry.h"

namespace vb {

AudioSystem* AudioSource::System() const {
    return GetWorld().FindService<AudioSystem>();
}

void AudioSource::PlayDelayed(float seconds) {
    // Comes before the checks, so a call that then fails still silences the previous sound.
    Stop();
    if (!IsActiveAndEnabled()) {
        LogWarning("audio", "cannot play the switched-off sound '{}'", Object().Path());
        return;
    }
    if (m_clip.empty()) {
        // The exchange sets the flag as it tests it, so a source without a clip logs once, not at
        // every play.
        if (!std::exchange(m_warned, true)) LogWarning("audio", "sound '{}' has no clip", Object().Path());
        return;
    }
    AudioSystem& audio = GetWorld().Service<AudioSystem>();
    const AudioClipInfo* clip = audio.LoadClip(m_clip.path);
    if (!clip) return;
    m_voice = audio.Play(*clip, {m_volume, m_pitch, m_loop}, seconds);
}

void AudioSource::Stop() {
    if (m_voice == 0) return;
    if (AudioSystem* audio = System()) audio->Stop(m_voice);
    m_voice = 0;
}

bool AudioSource::isPlaying() const {
    // The id stays set after a clip plays out; the system has forgotten it by then and answers
    // false.
    const AudioSystem* audio = m_voice ? System() : nullptr;
    return audio && audio->IsPlaying(m_voice);
}

void AudioSource::setPitch(float pitch) {
    m_pitch = pitch;
    if (AudioSystem* audio = m_voice ? System() : nullptr) audio->SetPitch(m_voice, pitch);
}

void AudioSource::setVolume(float volume) {
    m_volume = volume;
    if (AudioSystem* audio = m_voice ? System() : nullptr) audio->SetVolume(m_voice, volume);
}

void AudioSource::OnEnabled() {
    if (m_playOnAwake) Play();
}

void AudioSource::OnDisabled() {
    Stop();
}

void AudioSource::OnDestroyed() {
    Stop();
}

void RegisterAudioComponents() {
    ComponentRegistry::Instance().Register<AudioSource>();
}

}  // namespace vb
