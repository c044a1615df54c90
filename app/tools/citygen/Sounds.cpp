#include "Sounds.h"

#include <algorithm>
#include <cmath>

#include "random/Random.h"

namespace vb::citygen {
namespace {

constexpr double kTau = 6.283185307179586;
constexpr double kHeadroom = 0.8;  // peak level after normalising: no clipping, a little room for mixing

// Note frequencies (equal temperament, A4 = 440 Hz).
double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}
constexpr int kC5 = 3, kE5 = 7, kG5 = 10, kA5 = 12, kB5 = 14, kC6 = 15, kE6 = 19, kG6 = 22;

// A mix buffer in seconds, with the voices the clips are made of.
class Mix {
public:
    explicit Mix(double seconds) : m_buf(static_cast<size_t>(seconds * kSoundRate), 0.0) {}

    // A bell-like tone: a few inharmonic partials with an exponential decay.
    void Bell(double at, double freq, double decay, double gain) {
        Voice(at, decay * 6, [&](double t) {
            const double env = std::exp(-t / decay) * std::min(1.0, t * 400);
            return gain * env *
                   (std::sin(kTau * freq * t) +
                    0.4 * std::sin(kTau * freq * 2.76 * t) * std::exp(-t / (decay * 0.4)) +
                    0.2 * std::sin(kTau * freq * 5.4 * t) * std::exp(-t / (decay * 0.2)));
        });
    }
    // A brassy note: odd and even harmonics that swell in and hold, then fall off.
    void Brass(double at, double freq, double length, double gain) {
        Voice(at, length + 0.15, [&](double t) {
            const double attack = std::min(1.0, t / 0.03);
            const double release = t > length ? std::exp(-(t - length) / 0.05) : 1.0;
            double v = 0;
            for (int h = 1; h <= 6; ++h) v += std::sin(kTau * freq * h * t) / (h * 1.3);
            return gain * attack * release * v * (1.0 + 0.1 * std::sin(kTau * 5.5 * t));
        });
    }
    // A pop: a sine that drops fast in pitch, very short.
    void Pop(double at, double freq, double gain) {
        double phase = 0;
        Voice(at, 0.09, [&](double t) {
            const double f = freq * (1.0 + 3.0 * std::exp(-t / 0.008));
            phase += kTau * f / kSoundRate;
            return gain * std::exp(-t / 0.025) * std::sin(phase);
        });
    }
    // A rising sweep with a shimmer on top.
    void Sweep(double at, double f0, double f1, double length, double gain) {
        double phase = 0;
        Voice(at, length, [&](double t) {
            const double f = f0 * std::pow(f1 / f0, t / length);
            phase += kTau * f / kSoundRate;
            const double env = std::sin(3.14159265 * t / length);
            return gain * env * (std::sin(phase) + 0.3 * std::sin(phase * 2.01));
        });
    }
    // A noise burst (snare-like), from a fixed seed.
    void Snare(double at, double gain, uint64_t seed) {
        Random rng(seed);
        Voice(at, 0.12, [&](double t) { return gain * std::exp(-t / 0.03) * (rng.Value() * 2.0 - 1.0); });
    }
    // A car horn: two detuned square-ish tones.
    void Horn(double at, double length, double gain) {
        Voice(at, length + 0.03, [&](double t) {
            const double env = std::min(1.0, t / 0.01) * (t > length ? std::exp(-(t - length) / 0.01) : 1.0);
            const double a = std::tanh(4 * std::sin(kTau * 392 * t)),
                         b = std::tanh(4 * std::sin(kTau * 494 * t));
            return gain * env * 0.5 * (a + b);
        });
    }

    std::vector<int16_t> Samples() const {
        double peak = 1e-9;
        for (double v : m_buf) peak = std::max(peak, std::abs(v));
        std::vector<int16_t> out(m_buf.size());
        const size_t fade = std::min<size_t>(m_buf.size(), kSoundRate / 100);  // 10 ms: no click at the end
        for (size_t i = 0; i < m_buf.size(); ++i) {
            double v = m_buf[i] / peak * kHeadroom;
            if (i + fade >= m_buf.size())
                v *= static_cast<double>(m_buf.size() - i) / static_cast<double>(fade);
            out[i] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
        }
        return out;
    }

private:
    template <typename F>
    void Voice(double at, double length, F&& f) {
        const size_t start = static_cast<size_t>(at * kSoundRate);
        const size_t n = static_cast<size_t>(length * kSoundRate);
        for (size_t i = 0; i < n && start + i < m_buf.size(); ++i)
            m_buf[start + i] += f(static_cast<double>(i) / kSoundRate);
    }

    std::vector<double> m_buf;
};

SoundClip Clip(const std::string& name, const Mix& mix, double seconds) {
    return {name, WavBytes(mix.Samples()), seconds};
}

}  // namespace

std::vector<uint8_t> WavBytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kSoundRate);
    u32(kSoundRate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (int16_t s : samples) u16(static_cast<uint16_t>(s));
    return out;
}

std::vector<SoundClip> MakeSounds() {
    std::vector<SoundClip> out;
    {  // A rising three-note chime: work begins.
        Mix m(0.7);
        m.Bell(0.00, Note(kC5), 0.18, 0.6);
        m.Bell(0.09, Note(kE5), 0.18, 0.6);
        m.Bell(0.18, Note(kG5), 0.30, 0.7);
        out.push_back(Clip("build_start", m, 0.7));
    }
    {  // A fanfare: a quick arpeggio and a held major chord.
        Mix m(1.5);
        m.Brass(0.00, Note(kC5), 0.12, 0.5);
        m.Brass(0.14, Note(kE5), 0.12, 0.5);
        m.Brass(0.28, Note(kG5), 0.12, 0.5);
        for (int n : {kC5, kE5, kG5, kC6}) m.Brass(0.44, Note(n), 0.75, 0.35);
        m.Bell(0.44, Note(kC6), 0.4, 0.3);
        out.push_back(Clip("build_complete", m, 1.5));
    }
    {  // Four quick pops, each a little lower.
        Mix m(0.6);
        for (int i = 0; i < 4; ++i) m.Pop(0.11 * i, 520.0 - 60.0 * i, 0.9);
        out.push_back(Clip("4pok", m, 0.6));
    }
    {  // A shimmering upward sweep and a bright chord: the building grows.
        Mix m(1.0);
        m.Sweep(0.0, 300, 1200, 0.55, 0.5);
        for (int n : {kE5, kG5, kB5, kE6}) m.Bell(0.5, Note(n), 0.25, 0.3);
        out.push_back(Clip("build_upgrade", m, 1.0));
    }
    {  // A snare roll into a bell: something is about to happen.
        Mix m(1.0);
        for (int i = 0; i < 8; ++i) m.Snare(0.05 * i, 0.25 + 0.05 * i, 11 + static_cast<uint64_t>(i));
        m.Bell(0.42, Note(kG5), 0.35, 0.8);
        m.Bell(0.42, Note(kC6), 0.35, 0.5);
        out.push_back(Clip("build_event_start", m, 1.0));
    }
    {  // A falling chime that lands on the home note: the event is over.
        Mix m(1.1);
        m.Bell(0.00, Note(kG6), 0.2, 0.5);
        m.Bell(0.12, Note(kE6), 0.2, 0.5);
        m.Bell(0.24, Note(kC6), 0.2, 0.5);
        m.Bell(0.36, Note(kC5), 0.45, 0.8);
        out.push_back(Clip("build_event_finish", m, 1.1));
    }
    {  // The coin: two quick bright notes.
        Mix m(0.35);
        m.Bell(0.00, Note(kB5), 0.05, 0.6);
        m.Bell(0.06, Note(kE6), 0.12, 0.7);
        out.push_back(Clip("spawn_coin", m, 0.35));
    }
    {  // The diamond: a cluster of glassy high partials.
        Mix m(0.6);
        for (int i = 0; i < 5; ++i) m.Bell(0.04 * i, Note(kA5 + 7 * (i % 3) + 12), 0.12, 0.4);
        out.push_back(Clip("spawn_diamond", m, 0.6));
    }
    {  // The car: beep-beep.
        Mix m(0.5);
        m.Horn(0.00, 0.12, 0.6);
        m.Horn(0.20, 0.18, 0.6);
        out.push_back(Clip("spawn_car", m, 0.5));
    }
    return out;
}

}  // namespace vb::citygen
