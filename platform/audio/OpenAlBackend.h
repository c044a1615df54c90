#pragma once
// Sound through OpenAL Soft: one device and context, one buffer per clip, and a pool of sources so that
// several copies of a clip can sound at once. Every handle is owned by an RAII wrapper.
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioBackend.h"

namespace vb {

class OpenAlBackend : public AudioBackend {
public:
    // Sources playing at once; the oldest voice gives way when all are busy.
    static constexpr size_t kSourcePoolSize = 32;
    static constexpr int kLoopbackSampleRate = 44100;  // Hz

    // The default output device; null (and `error` set) when there is none, as on a server.
    static std::unique_ptr<OpenAlBackend> OpenDevice(std::string& error);
    // A device that renders into memory when told to (RenderLoopback): no sound card needed.
    static std::unique_ptr<OpenAlBackend> OpenLoopback(std::string& error);

    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    std::string_view Name() const override;
    AudioClipId AddClip(const AudioClip& clip, std::string_view name) override;
    AudioVoiceId Start(AudioClipId clip, const VoiceParams& params) override;
    void Stop(AudioVoiceId voice) override;
    bool IsPlaying(AudioVoiceId voice) const override;
    void SetPitch(AudioVoiceId voice, float pitch) override;
    void SetVolume(AudioVoiceId voice, float volume) override;
    // A loopback device only advances when it renders: render `seconds` of output on each frame.
    void Advance(double seconds) override;

    bool IsLoopback() const;
    size_t SourceCount() const;

private:
    struct Impl;
    explicit OpenAlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace vb
