/*
 * Plays clips by copying their samples into OpenAL buffers and attaching those to a growing pool
 * of sources. One of the two open functions builds the device and context; AddClip then uploads a
 * buffer, and Start takes a source from the pool and gives it a new voice id, by which later calls
 * find it again. A sound that ends by itself is not reported: its source is seen as stopped the
 * next time its state is asked. Calls on an open backend that reach OpenAL first make its own
 * context current, because the current context is shared by the process.
 */
#include "audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "log/Log.h"

namespace vb {
namespace {

constexpr int kLoopbackChannels = 2;
constexpr size_t kLoopbackChunkFrames = 4096;  // frames rendered per call, bounds the scratch buffer

struct DeviceCloser {
    void operator()(ALCdevice* d) const { alcCloseDevice(d); }
};
struct ContextDestroyer {
    void operator()(ALCcontext* c) const {
        // A context must not be current when it is destroyed, so it is released first. Another
        // backend's current context is left alone.
        if (alcGetCurrentContext() == c) alcMakeContextCurrent(nullptr);
        alcDestroyContext(c);
    }
};
using DevicePtr = std::unique_ptr<ALCdevice, DeviceCloser>;
using ContextPtr = std::unique_ptr<ALCcontext, ContextDestroyer>;

// The sound library under OpenAL prints its own complaints to stderr when a machine has no sound card (a
// server, a container), although the game just goes on without sound. Its messages go to our log at
// debug level instead, and OpenAL's own log stays quiet unless ALSOFT_LOGLEVEL asks for it.
extern "C" void QuietAlsaError(const char* file, int line, const char* function, int err, const char* fmt,
                               ...) {
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    LogDebug("audio", "alsa {}:{} {}: {} ({})", file ? file : "?", line, function ? function : "?", text,
             err);
}

void QuietPlatformSoundLogs() {
    // With overwrite 0, a level already set in the environment wins.
    setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    // Kept open for the life of the process, as OpenAL keeps its own handle of the same library.
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY))
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&QuietAlsaError);
}

// An AL object name (buffer or source) freed with its owner. Only valid while the context lives.
template <void (*Delete)(ALsizei, const ALuint*)>
class AlName {
public:
    AlName() = default;
    explicit AlName(ALuint id) : m_id(id) {}
    AlName(AlName&& o) noexcept : m_id(std::exchange(o.m_id, 0)) {}
    AlName& operator=(AlName&& o) noexcept {
        if (this != &o) {
            // The name held so far is freed before the new one is taken over. Without the
            // self-check above, a self-move would free the name it has to keep.
            Reset();
            m_id = std::exchange(o.m_id, 0);
        }
        return *this;
    }
    ~AlName() { Reset(); }
    ALuint get() const { return m_id; }

private:
    void Reset() {
        if (m_id) Delete(1, &m_id);
        m_id = 0;
    }
    ALuint m_id = 0;
};
void DeleteBuffers(ALsizei n, const ALuint* ids) {
    alDeleteBuffers(n, ids);
}
void DeleteSources(ALsizei n, const ALuint* ids) {
    alDeleteSources(n, ids);
}
using AlBuffer = AlName<DeleteBuffers>;
using AlSource = AlName<DeleteSources>;

// Expects the 1 or 2 channels and 8 or 16 bits that ParseWav accepts: another channel count would
// be taken as stereo, another depth as 16 bits.
ALenum FormatOf(const AudioClip& c) {
    if (c.channels == 1) return c.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return c.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

}  // namespace

struct OpenAlBackend::Impl {
    // Declared in the order they are made; destroyed in reverse (sources and buffers before the context).
    DevicePtr device;
    ContextPtr context;
    bool loopback = false;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    double pendingFrames = 0;
    std::vector<int16_t> scratch;
    std::vector<AlBuffer> buffers;  // clip id = index + 1
    struct Slot {
        AlSource source;
        AudioVoiceId voice = 0;
        uint64_t startOrder = 0;
    };
    std::vector<Slot> slots;
    AudioVoiceId nextVoice = 1;
    uint64_t nextOrder = 1;

    // Frees the AL names while this context is current. Left to the members' own destruction, the
    // deletes could run against another backend's context.
    ~Impl() {
        MakeCurrent();
        slots.clear();
        buffers.clear();
    }

    // Several worlds may each hold a backend; AL calls go to the current context.
    void MakeCurrent() const {
        if (context && alcGetCurrentContext() != context.get()) alcMakeContextCurrent(context.get());
    }
    ALint State(const Slot& s) const {
        // Starting from AL_STOPPED makes a failed query read as not playing.
        ALint state = AL_STOPPED;
        alGetSourcei(s.source.get(), AL_SOURCE_STATE, &state);
        return state;
    }
    Slot* Find(AudioVoiceId voice) {
        // Idle slots carry voice 0, so without this test a lookup of 0 would return one of them.
        if (voice == 0) return nullptr;
        for (auto& s : slots)
            if (s.voice == voice) return &s;
        return nullptr;
    }
    const Slot* Find(AudioVoiceId voice) const { return const_cast<Impl*>(this)->Find(voice); }
    // Picks a source in three steps: a slot that is idle or whose sound has ended, then a new
    // source while the pool is below its limit, then the slot with the lowest startOrder, which is
    // stopped. Null comes back only when the pool is empty and no source could be made. Start then
    // overwrites the slot's voice id, so the old voice is no longer found.
    Slot* FreeSlot() {
        for (auto& s : slots)
            if (s.voice == 0 || State(s) != AL_PLAYING) return &s;
        if (slots.size() < kSourcePoolSize) {
            // alGetError returns and clears a stored error; reading it here keeps an earlier
            // failure from being blamed on alGenSources.
            alGetError();
            ALuint id = 0;
            alGenSources(1, &id);
            if (alGetError() == AL_NO_ERROR && id != 0) {
                slots.push_back({AlSource(id)});
                alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);  // sound effects are not placed in the world
                return &slots.back();
            }
        }
        if (slots.empty()) return nullptr;
        Slot* oldest = &*std::min_element(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
            return a.startOrder < b.startOrder;
        });
        LogDebug("audio", "all {} sources busy: the oldest sound gives way", slots.size());
        alSourceStop(oldest->source.get());
        return oldest;
    }
};

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
OpenAlBackend::~OpenAlBackend() = default;

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenDevice(std::string& error) {
    auto impl = std::make_unique<Impl>();
    // Runs before the device is opened, so that messages from that attempt already go to the
    // handler.
    QuietPlatformSoundLogs();
    impl->device.reset(alcOpenDevice(nullptr));
    if (!impl->device) {
        error = "no audio output device";
        return nullptr;
    }
    impl->context.reset(alcCreateContext(impl->device.get(), nullptr));
    // On failure the local impl releases the context and device it already holds.
    if (!impl->context || !alcMakeContextCurrent(impl->context.get())) {
        error = "the audio device refused a context";
        return nullptr;
    }
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "the OpenAL library has no loopback device";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto impl = std::make_unique<Impl>();
    impl->render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !impl->render) {
        error = "the OpenAL loopback functions are missing";
        return nullptr;
    }
    impl->device.reset(open(nullptr));
    if (!impl->device) {
        error = "the loopback device did not open";
        return nullptr;
    }
    // Pairs of key and value, ended by 0. Stereo and 16-bit must match scratch, which holds
    // int16_t values for kLoopbackChannels channels; otherwise a render call would write a
    // different amount than the buffer is sized for.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_SHORT_SOFT,
                            ALC_FREQUENCY,
                            kLoopbackSampleRate,
                            0};
    impl->context.reset(alcCreateContext(impl->device.get(), attrs));
    if (!impl->context || !alcMakeContextCurrent(impl->context.get())) {
        error = "the loopback device refused a context";
        return nullptr;
    }
    impl->loopback = true;
    impl->scratch.resize(kLoopbackChunkFrames * kLoopbackChannels);
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

std::string_view OpenAlBackend::Name() const {
    return m_impl->loopback ? "openal-loopback" : "openal";
}
bool OpenAlBackend::IsLoopback() const {
    return m_impl->loopback;
}
size_t OpenAlBackend::SourceCount() const {
    return m_impl->slots.size();
}

AudioClipId OpenAlBackend::AddClip(const AudioClip& clip, std::string_view name) {
    m_impl->MakeCurrent();
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR || id == 0) {
        LogError("audio", "no OpenAL buffer for clip '{}'", name);
        return 0;
    }
    // From here the buffer has an owner, so the early return below frees it.
    AlBuffer buffer(id);
    alBufferData(id, FormatOf(clip), clip.samples.data(), static_cast<ALsizei>(clip.samples.size()),
                 clip.sampleRate);
    if (ALenum e = alGetError(); e != AL_NO_ERROR) {
        LogError("audio", "OpenAL refused the samples of clip '{}' (error 0x{:x})", name, e);
        return 0;
    }
    m_impl->buffers.push_back(std::move(buffer));
    // Taken after the push, the size equals index + 1: the first clip gets id 1, and 0 stays free
    // for failure.
    return static_cast<AudioClipId>(m_impl->buffers.size());
}

AudioVoiceId OpenAlBackend::Start(AudioClipId clip, const VoiceParams& params) {
    if (clip == 0 || clip > m_impl->buffers.size()) return 0;
    m_impl->MakeCurrent();
    Impl::Slot* slot = m_impl->FreeSlot();
    if (!slot) return 0;
    const ALuint src = slot->source.get();
    // OpenAL rejects a new buffer on a source that is playing or paused, so the source is stopped
    // whatever state it was in.
    alSourceStop(src);
    alSourcei(src, AL_BUFFER, static_cast<ALint>(m_impl->buffers[clip - 1].get()));
    alSourcef(src, AL_PITCH, params.pitch);
    alSourcef(src, AL_GAIN, params.volume);
    alSourcei(src, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    // Clears older errors so that the check below speaks for alSourcePlay alone.
    alGetError();
    alSourcePlay(src);
    if (ALenum e = alGetError(); e != AL_NO_ERROR) {
        LogWarning("audio", "OpenAL did not start a sound (error 0x{:x})", e);
        // The slot may still carry the id of an ended or displaced voice; clearing it marks the
        // slot idle.
        slot->voice = 0;
        return 0;
    }
    slot->voice = m_impl->nextVoice++;
    slot->startOrder = m_impl->nextOrder++;
    return slot->voice;
}

void OpenAlBackend::Stop(AudioVoiceId voice) {
    m_impl->MakeCurrent();
    if (Impl::Slot* s = m_impl->Find(voice)) {
        alSourceStop(s->source.get());
        s->voice = 0;
    }
}

bool OpenAlBackend::IsPlaying(AudioVoiceId voice) const {
    m_impl->MakeCurrent();
    const Impl::Slot* s = m_impl->Find(voice);
    // An ended voice keeps its slot until another sound takes it, so finding the id is not enough.
    return s && m_impl->State(*s) == AL_PLAYING;
}

void OpenAlBackend::SetPitch(AudioVoiceId voice, float pitch) {
    m_impl->MakeCurrent();
    if (Impl::Slot* s = m_impl->Find(voice)) alSourcef(s->source.get(), AL_PITCH, pitch);
}

void OpenAlBackend::SetVolume(AudioVoiceId voice, float volume) {
    m_impl->MakeCurrent();
    if (Impl::Slot* s = m_impl->Find(voice)) alSourcef(s->source.get(), AL_GAIN, volume);
}

void OpenAlBackend::Advance(double seconds) {
    Impl& m = *m_impl;
    if (!m.loopback || seconds <= 0) return;
    m.MakeCurrent();
    // The fraction of a frame is carried to the next call, so that rounding down does not let the
    // device fall behind the game. Steps of 0.125 s are 5512.5 frames each: the first renders 5512
    // and keeps 0.5, the second renders 5513.
    m.pendingFrames += seconds * kLoopbackSampleRate;
    auto frames = static_cast<size_t>(std::floor(m.pendingFrames));
    m.pendingFrames -= static_cast<double>(frames);
    while (frames > 0) {
        const size_t chunk = std::min(frames, kLoopbackChunkFrames);
        // Each pass overwrites scratch from its start; 5512 frames take one pass of 4096 and one
        // of 1416.
        m.render(m.device.get(), m.scratch.data(), static_cast<ALCsizei>(chunk));
        frames -= chunk;
    }
}

}  // namespace vb
