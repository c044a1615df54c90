/*
 * Loads clips, tracks voices and drives the sound backend, which is opened when first needed.
 * LoadClip hands out the clip info that Play takes; Play returns an id of this system's own, kept
 * in m_voices beside the backend's voice id. A backend voice of 0 there marks a sound still
 * waiting for its delay. A per-frame coroutine calls Pump, which starts waiting voices and drops
 * ended ones. Clips and voices belong to the open backend, so they are cleared together with it.
 */
#include "audio/AudioSystem.h"

#include <algorithm>
#include <cstdlib>

#include "assets/AssetStore.h"
#include "audio/NullAudioBackend.h"
#include "audio/OpenAlBackend.h"
#include "log/Log.h"

namespace vb {

std::optional<AudioMode> ParseAudioMode(std::string_view text) {
    if (text == "auto") return AudioMode::Auto;
    if (text == "null") return AudioMode::Null;
    if (text == "openal") return AudioMode::OpenAL;
    if (text == "loopback") return AudioMode::Loopback;
    return std::nullopt;
}

AudioSystem::AudioSystem() : m_world(World::Current()) {
    if (const char* env = std::getenv(kModeVariable); env && *env) {
        if (auto mode = ParseAudioMode(env))
            m_mode = *mode;
        else
            LogWarning("audio", "{}='{}' is not one of auto, null, openal, loopback: choosing by itself",
                       kModeVariable, env);
    }
    // Set before the pump starts, so the first elapsed time counts from creation and not from
    // zero.
    m_lastPump = Now();
    // A timed sequence rather than a world system: this service may be created in the middle of a frame,
    // while the world walks its systems.
    m_pump = m_world.Sequences().Start(nullptr, PumpEveryFrame());
}

AudioSystem::~AudioSystem() {
    // The coroutine calls Pump on this object, so it must not outlive it.
    m_world.Sequences().Stop(m_pump);
    m_voices.clear();
}

double AudioSystem::Now() const {
    return m_world.Time().unscaledTimeDouble();
}

// Silences everything; the next call that needs a backend opens one for the new mode. Ids held by
// sources are no longer found, and since m_nextVoice is not reset, new voices do not take them
// over.
void AudioSystem::SetMode(AudioMode mode) {
    m_mode = mode;
    m_backend.reset();
    m_voices.clear();
    m_clips.clear();  // clip ids belong to the backend that took them
}

void AudioSystem::Open() {
    std::string error;
    switch (m_mode) {
        case AudioMode::Null:
            break;
        case AudioMode::Loopback:
            m_backend = OpenAlBackend::OpenLoopback(error);
            break;
        case AudioMode::Auto:
        case AudioMode::OpenAL:
            m_backend = OpenAlBackend::OpenDevice(error);
            break;
    }
    // Reached without a backend in Null mode, where that is intended, or after a failed open,
    // which is logged.
    if (!m_backend) {
        if (m_mode != AudioMode::Null) LogInfo("audio", "{}: sounds play on the silent null backend", error);
        m_backend = std::make_unique<NullAudioBackend>([this] { return Now(); });
    }
    LogDebug("audio", "audio backend: {}", m_backend->Name());
}

AudioBackend& AudioSystem::Backend() {
    if (!m_backend) Open();
    return *m_backend;
}

NullAudioBackend* AudioSystem::Null() {
    // Asking opens the backend if needed; the result is null when a different kind is in use.
    return dynamic_cast<NullAudioBackend*>(&Backend());
}

const AudioClipInfo* AudioSystem::LoadClip(std::string_view assetPath) {
    if (auto it = m_clips.find(assetPath); it != m_clips.end()) return it->second ? &*it->second : nullptr;
    // The empty slot goes in before anything can fail, so a bad clip is logged once and later
    // calls return null without touching the file, until SetMode clears the cache.
    auto& slot = m_clips[std::string(assetPath)];
    AssetStore& assets = m_world.Service<AssetStore>();
    if (!assets.Exists(assetPath)) {
        LogError("audio", "sound clip '{}' is missing: it stays silent", assetPath);
        return nullptr;
    }
    const std::vector<uint8_t> bytes = assets.Read(assetPath);
    WavResult wav = ParseWav(bytes);
    if (!wav.ok()) {
        LogError("audio", "sound clip '{}' cannot play: {}", assetPath, wav.error);
        return nullptr;
    }
    const AudioClipId id = Backend().AddClip(wav.clip, assetPath);
    if (id == 0) return nullptr;
    slot = AudioClipInfo{id, wav.clip.Duration()};
    return &*slot;
}

AudioVoiceId AudioSystem::Play(const AudioClipInfo& clip, VoiceParams params, float delay) {
    params.pitch = std::clamp(params.pitch, kMinPitch, kMaxPitch);
    params.volume = std::clamp(params.volume, 0.0f, 1.0f);
    const AudioVoiceId id = m_nextVoice++;
    Voice v{clip.id, params, Now() + std::max(0.0f, delay)};
    // An immediate sound that cannot start returns 0 and leaves no entry; a delayed one gets its
    // id now and may still fail in Pump.
    if (delay <= 0) {
        v.backendVoice = Backend().Start(clip.id, params);
        if (v.backendVoice == 0) return 0;
    }
    m_voices.emplace(id, v);
    return id;
}

void AudioSystem::Stop(AudioVoiceId voice) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    if (it->second.backendVoice) Backend().Stop(it->second.backendVoice);
    m_voices.erase(it);
}

bool AudioSystem::IsPlaying(AudioVoiceId voice) const {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return false;
    // A waiting voice counts as playing. A nonzero backend voice implies an open backend, because
    // SetMode drops both together.
    return it->second.backendVoice == 0 || m_backend->IsPlaying(it->second.backendVoice);
}

void AudioSystem::SetPitch(AudioVoiceId voice, float pitch) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    // Stored even while the voice waits, so a delayed start uses the latest pitch.
    it->second.params.pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    if (it->second.backendVoice) m_backend->SetPitch(it->second.backendVoice, it->second.params.pitch);
}

void AudioSystem::SetVolume(AudioVoiceId voice, float volume) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    it->second.params.volume = std::clamp(volume, 0.0f, 1.0f);
    if (it->second.backendVoice) m_backend->SetVolume(it->second.backendVoice, it->second.params.volume);
}

// Once a frame: the backend catches up with the clock, delayed voices whose time has come start, and
// voices that ended are forgotten.
void AudioSystem::Pump() {
    const double now = Now();
    const double elapsed = now - m_lastPump;
    // Updated even with no backend open, so a backend opened later is not handed all the time that
    // passed before it.
    m_lastPump = now;
    if (!m_backend) return;
    m_backend->Advance(elapsed);
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        Voice& v = it->second;
        // With a delay of 0.5 requested at 10.0, startAt is 10.5: a frame at 10.49 leaves it
        // waiting, one at 10.51 starts it.
        if (v.backendVoice == 0 && now >= v.startAt) {
            v.backendVoice = m_backend->Start(v.clip, v.params);
            if (v.backendVoice == 0) {
                it = m_voices.erase(it);
                continue;
            }
        }
        if (v.backendVoice != 0 && !m_backend->IsPlaying(v.backendVoice))
            it = m_voices.erase(it);
        else
            ++it;
    }
}

Task AudioSystem::PumpEveryFrame() {
    for (;;) {
        co_await NextFrame{};
        Pump();
    }
}

}  // namespace vb
