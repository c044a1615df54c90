#pragma once
// What the audio system needs from a sound backend: clips uploaded once, voices started, stopped and
// adjusted while they play. Delays and the bookkeeping of sources live above this, in AudioSystem.
#include <cstdint>
#include <string_view>

#include "audio/Wav.h"

namespace vb {

using AudioClipId = uint32_t;   // 0: no clip
using AudioVoiceId = uint32_t;  // 0: no voice

struct VoiceParams {
    float volume = 1;  // 0..1
    float pitch = 1;   // playback rate; > 0
    bool loop = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view Name() const = 0;

    // Keeps a copy of the clip's samples; 0 when the backend cannot take it.
    virtual AudioClipId AddClip(const AudioClip& clip, std::string_view name) = 0;
    // Starts the clip from its beginning now; 0 when no voice could be started.
    virtual AudioVoiceId Start(AudioClipId clip, const VoiceParams& params) = 0;
    virtual void Stop(AudioVoiceId voice) = 0;
    // True from Start until the clip has played out (never, for a loop) or the voice was stopped.
    virtual bool IsPlaying(AudioVoiceId voice) const = 0;
    virtual void SetPitch(AudioVoiceId voice, float pitch) = 0;
    virtual void SetVolume(AudioVoiceId voice, float volume) = 0;
    // Once a frame, after `seconds` of time passed: tidy up voices that ended.
    virtual void Advance(double /*seconds*/) {}
};

}  // namespace vb
