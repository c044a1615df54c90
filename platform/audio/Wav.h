#pragma once
// Sound clips: uncompressed PCM read from WAV files (8-bit unsigned or 16-bit signed, mono or stereo).
// The reader treats its input as hostile: every size is checked against the bytes that are there.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vb {

struct AudioClip {
    int channels = 0;              // 1 or 2
    int sampleRate = 0;            // frames per second
    int bitsPerSample = 0;         // 8 or 16
    std::vector<uint8_t> samples;  // interleaved frames; 16-bit samples in the machine's byte order

    size_t FrameCount() const {
        const size_t frameBytes = static_cast<size_t>(channels) * static_cast<size_t>(bitsPerSample / 8);
        return frameBytes == 0 ? 0 : samples.size() / frameBytes;
    }
    // Seconds of sound at pitch 1.
    double Duration() const { return sampleRate > 0 ? static_cast<double>(FrameCount()) / sampleRate : 0.0; }
};

struct WavResult {
    AudioClip clip;
    std::string error;  // empty when the file was read
    bool ok() const { return error.empty(); }
};

// Reads a whole WAV file. On failure the error says what is wrong and where.
WavResult ParseWav(std::span<const uint8_t> bytes);

}  // namespace vb
