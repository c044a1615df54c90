/*
 * Turns the bytes of a WAV file into a clip or an error text. ParseWav checks the file header,
 * then walks the chunks in order: a format chunk fills a Format through ReadFormat, the first data
 * chunk is copied out and ends the walk, and other chunks are stepped over. The format has to come
 * before the data, because it sets the block size to which the data is cut.
 */
#include "audio/Wav.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <utility>

namespace vb {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr size_t kRiffHeaderBytes = 12;
constexpr size_t kChunkHeaderBytes = 8;
constexpr size_t kFmtMinBytes = 16;
constexpr size_t kFmtExtensibleBytes = 40;  // the extensible header carries the real format at offset 24
constexpr int kMinSampleRate = 1000;        // Hz; anything slower is not a sound effect
constexpr int kMaxSampleRate = 192000;      // Hz
// A sound effect is a few seconds long; this bound keeps a hostile header from costing memory.
constexpr size_t kMaxSampleBytes = 64u * 1024u * 1024u;

// Builds the value from bytes, lowest first, so the result does not depend on the machine's byte
// order: 0x44 0xAC gives 0xAC44, which is 44100.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
bool Tag(const uint8_t* p, const char (&tag)[5]) {
    return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}

WavResult Fail(std::string what) {
    WavResult r;
    r.error = std::move(what);
    return r;
}

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
};

// Returns an empty string when the format can be played, else the reason. The caller must have
// checked that `size` bytes are readable at p.
std::string ReadFormat(const uint8_t* p, size_t size, size_t offset, Format& f) {
    if (size < kFmtMinBytes)
        return fmt::format("format chunk at byte {} is {} bytes, too short", offset, size);
    f.tag = U16(p);
    f.channels = U16(p + 2);
    // The clamp keeps a rate above the int range from turning negative; the range check below then
    // refuses it.
    f.sampleRate = static_cast<int>(std::min<uint32_t>(U32(p + 4), 0x7FFFFFFF));
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    if (f.tag == kFormatExtensible) {
        if (size < kFmtExtensibleBytes)
            return fmt::format("extensible format chunk at byte {} is too short", offset);
        f.tag = U16(p + 24);  // the first two bytes of the sub-format GUID name the coding
    }
    if (f.tag != kFormatPcm) return fmt::format("coding {} is not plain PCM", f.tag);
    if (f.channels != 1 && f.channels != 2)
        return fmt::format("{} channels (only mono and stereo play)", f.channels);
    if (f.bits != 8 && f.bits != 16) return fmt::format("{}-bit samples (only 8 and 16 bits play)", f.bits);
    if (f.sampleRate < kMinSampleRate || f.sampleRate > kMaxSampleRate)
        return fmt::format("sample rate {} Hz is outside {}..{}", f.sampleRate, kMinSampleRate,
                           kMaxSampleRate);
    // For 2 channels of 16 bits this must be 4. Passing the test also means blockAlign is at least
    // 1, which ParseWav needs to divide by it.
    if (f.blockAlign != f.channels * f.bits / 8)
        return fmt::format("block size {} does not match {} channels of {} bits", f.blockAlign, f.channels,
                           f.bits);
    return {};
}

}  // namespace

WavResult ParseWav(std::span<const uint8_t> bytes) {
    const uint8_t* data = bytes.data();
    const size_t n = bytes.size();
    if (n < kRiffHeaderBytes || !Tag(data, "RIFF") || !Tag(data + 8, "WAVE"))
        return Fail("not a WAV file (no RIFF/WAVE header)");

    Format format;
    bool haveFormat = false;
    size_t pos = kRiffHeaderBytes;
    // pos is at most n here, so the unsigned subtraction cannot wrap. A tail shorter than a chunk
    // header is ignored.
    while (n - pos >= kChunkHeaderBytes) {
        const uint8_t* head = data + pos;
        const size_t size = U32(head + 4);
        const size_t body = pos + kChunkHeaderBytes;
        // Compares with the bytes left instead of adding size to body, a sum that could overflow
        // where size_t is 32 bits.
        if (size > n - body)
            return Fail(fmt::format("chunk '{}' at byte {} claims {} bytes, only {} remain",
                                    std::string(reinterpret_cast<const char*>(head), 4), pos, size,
                                    n - body));
        if (Tag(head, "fmt ")) {
            if (std::string e = ReadFormat(data + body, size, pos, format); !e.empty()) return Fail(e);
            haveFormat = true;
        } else if (Tag(head, "data")) {
            if (!haveFormat)
                return Fail(fmt::format("sample data at byte {} comes before the format chunk", pos));
            // Drops a cut-off last frame: 1001 bytes at a block size of 4 leave 1000.
            const size_t usable = size - size % static_cast<size_t>(format.blockAlign);
            if (usable == 0) return Fail("the sample data is empty");
            if (usable > kMaxSampleBytes)
                return Fail(fmt::format("{} bytes of samples is too long for a sound effect", usable));
            WavResult r;
            r.clip.channels = format.channels;
            r.clip.sampleRate = format.sampleRate;
            r.clip.bitsPerSample = format.bits;
            r.clip.samples.assign(data + body, data + body + usable);
            // The file stores 16-bit samples low byte first, so a big-endian machine has to swap
            // each pair.
            if constexpr (std::endian::native == std::endian::big) {
                if (format.bits == 16)
                    for (size_t i = 0; i + 1 < usable; i += 2)
                        std::swap(r.clip.samples[i], r.clip.samples[i + 1]);
            }
            return r;
        }
        // Chunks are padded to an even length; the pad byte may be missing at the very end.
        pos = body + size + (size & 1);
        // After an odd last chunk without its pad byte, pos is n + 1, and n - pos in the loop
        // condition would wrap to a huge value.
        if (pos > n) break;
    }
    return Fail(haveFormat ? "no sample data chunk" : "no format chunk");
}

}  // namespace vb
