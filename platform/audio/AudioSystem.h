#pragma once
// The sound of one running game: picks the backend, loads clips from the asset store (once per path),
// and runs voices, including those that start after a delay. Delays and lengths are measured on the
// game's unscaled clock: sound does not follow the time scale.
//
// The backend is chosen on first use: OpenAL Soft when an output device opens, else the null backend
// (one log line says so). VOXBURG_AUDIO=null|openal|loopback|auto, or SetMode before the first sound,
// forces a choice; tests use the null backend or the loopback device.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "audio/AudioBackend.h"
#include "scene/World.h"

namespace vb {

class NullAudioBackend;

enum class AudioMode { Auto, Null, OpenAL, Loopback };
std::optional<AudioMode> ParseAudioMode(std::string_view text);

struct AudioClipInfo {
    AudioClipId id = 0;
    double duration = 0;  // seconds at pitch 1
};

class AudioSystem : public WorldService {
public:
    static constexpr const char* kModeVariable = "VOXBURG_AUDIO";
    static constexpr float kMinPitch = 0.01f;  // the backends need a positive rate
    static constexpr float kMaxPitch = 10.0f;

    AudioSystem();  // for the current world
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Replaces the backend (sounds playing are dropped): call before the first sound.
    void SetMode(AudioMode mode);
    AudioMode Mode() const { return m_mode; }
    AudioBackend& Backend();
    // The null backend when it is the one in use (tests read what played from it).
    NullAudioBackend* Null();

    // The clip at an asset path; null when it is missing or not a usable WAV (logged once per path).
    const AudioClipInfo* LoadClip(std::string_view assetPath);

    // A voice of the clip that starts after `delay` seconds (at once when delay <= 0).
    AudioVoiceId Play(const AudioClipInfo& clip, VoiceParams params, float delay);
    void Stop(AudioVoiceId voice);
    // True while waiting for its delay and while it sounds.
    bool IsPlaying(AudioVoiceId voice) const;
    void SetPitch(AudioVoiceId voice, float pitch);
    void SetVolume(AudioVoiceId voice, float volume);
    size_t VoiceCount() const { return m_voices.size(); }

private:
    struct Voice {
        AudioClipId clip;
        VoiceParams params;
        double startAt;
        AudioVoiceId backendVoice = 0;  // 0 while waiting for its delay
    };
    void Open();
    void Pump();
    Task PumpEveryFrame();
    double Now() const;

    World& m_world;
    AudioMode m_mode = AudioMode::Auto;
    std::unique_ptr<AudioBackend> m_backend;
    std::map<std::string, std::optional<AudioClipInfo>, std::less<>> m_clips;
    std::unordered_map<AudioVoiceId, Voice> m_voices;
    AudioVoiceId m_nextVoice = 1;
    double m_lastPump = 0;
    SequenceHandle m_pump;
};

}  // namespace vb
