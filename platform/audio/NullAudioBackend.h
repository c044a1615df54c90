#pragma once
// The backend without a sound card: nothing is heard, but every voice keeps its clip, start time, pitch
// and volume, and plays for the clip's length on the game's clock, so tests can see what played.
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/AudioBackend.h"

namespace vb {

struct PlayedSound {
    std::string clip;
    double startedAt = 0;  // seconds on the clock the backend reads
    float pitch = 1;
    float volume = 1;
    bool loop = false;
};

class NullAudioBackend : public AudioBackend {
public:
    // Long headless runs play many sounds; the history keeps the newest ones.
    static constexpr size_t kMaxHistory = 4096;

    explicit NullAudioBackend(std::function<double()> now);

    std::string_view Name() const override { return "null"; }
    AudioClipId AddClip(const AudioClip& clip, std::string_view name) override;
    AudioVoiceId Start(AudioClipId clip, const VoiceParams& params) override;
    void Stop(AudioVoiceId voice) override;
    bool IsPlaying(AudioVoiceId voice) const override;
    void SetPitch(AudioVoiceId voice, float pitch) override;
    void SetVolume(AudioVoiceId voice, float volume) override;
    void Advance(double seconds) override;

    // Every voice started, oldest first (bounded by kMaxHistory).
    const std::deque<PlayedSound>& History() const { return m_history; }
    // Names of the clips playing now, in the order they started.
    std::vector<std::string> Playing() const;
    int PlayingCount(std::string_view clip = {}) const;

private:
    struct Clip {
        std::string name;
        double duration;
    };
    struct Voice {
        AudioClipId clip;
        double position;  // seconds into the clip at `anchor`
        double anchor;    // clock time of the last pitch change
        float pitch;
        float volume;
        bool loop;
    };
    double Position(const Voice& v) const { return v.position + (m_now() - v.anchor) * v.pitch; }
    bool Alive(const Voice& v) const { return v.loop || Position(v) < m_clips[v.clip - 1].duration; }

    std::function<double()> m_now;
    std::vector<Clip> m_clips;
    std::unordered_map<AudioVoiceId, Voice> m_voices;
    std::vector<AudioVoiceId> m_order;  // started voices, oldest first
    std::deque<PlayedSound> m_history;
    AudioVoiceId m_nextVoice = 1;
};

}  // namespace vb
