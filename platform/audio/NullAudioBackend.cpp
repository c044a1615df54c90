/*
 * Simulates playback by arithmetic on a clock instead of mixing audio. Starting a voice stores a
 * position and an anchor time, and each query works out from those two whether it still plays, so
 * nothing has to tick for a voice to end. Advance only discards voices that have already ended;
 * the history outlives them.
 */
#include "audio/NullAudioBackend.h"

#include <algorithm>

namespace vb {

NullAudioBackend::NullAudioBackend(std::function<double()> now) : m_now(std::move(now)) {}

AudioClipId NullAudioBackend::AddClip(const AudioClip& clip, std::string_view name) {
    m_clips.push_back({std::string(name), clip.Duration()});
    return static_cast<AudioClipId>(m_clips.size());
}

AudioVoiceId NullAudioBackend::Start(AudioClipId clip, const VoiceParams& params) {
    // Clip ids are index + 1, which leaves 0 free to mean failure.
    if (clip == 0 || clip > m_clips.size()) return 0;
    const AudioVoiceId id = m_nextVoice++;
    const double now = m_now();
    m_voices[id] = {clip, 0.0, now, params.pitch, params.volume, params.loop};
    m_order.push_back(id);
    m_history.push_back({m_clips[clip - 1].name, now, params.pitch, params.volume, params.loop});
    if (m_history.size() > kMaxHistory) m_history.pop_front();
    return id;
}

void NullAudioBackend::Stop(AudioVoiceId voice) {
    m_voices.erase(voice);
    std::erase(m_order, voice);
}

bool NullAudioBackend::IsPlaying(AudioVoiceId voice) const {
    auto it = m_voices.find(voice);
    return it != m_voices.end() && Alive(it->second);
}

void NullAudioBackend::SetPitch(AudioVoiceId voice, float pitch) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    Voice& v = it->second;
    // The time played so far is folded into the position before the new pitch applies. A 2 s clip
    // raised to pitch 2 after 1 s at pitch 1 has position 1 and ends 0.5 s later.
    v.position = Position(v);
    v.anchor = m_now();
    v.pitch = pitch;
}

void NullAudioBackend::SetVolume(AudioVoiceId voice, float volume) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.volume = volume;
}

// The step length is ignored because positions come from the clock. Ended voices leave m_order and
// m_voices together.
void NullAudioBackend::Advance(double /*seconds*/) {
    std::erase_if(m_order, [this](AudioVoiceId id) {
        auto it = m_voices.find(id);
        if (it != m_voices.end() && Alive(it->second)) return false;
        if (it != m_voices.end()) m_voices.erase(it);
        return true;
    });
}

std::vector<std::string> NullAudioBackend::Playing() const {
    std::vector<std::string> out;
    for (AudioVoiceId id : m_order)
        if (IsPlaying(id)) out.push_back(m_clips[m_voices.at(id).clip - 1].name);
    return out;
}

int NullAudioBackend::PlayingCount(std::string_view clip) const {
    int n = 0;
    for (AudioVoiceId id : m_order) {
        if (!IsPlaying(id)) continue;
        if (clip.empty() || m_clips[m_voices.at(id).clip - 1].name == clip) ++n;
    }
    return n;
}

}  // namespace vb
