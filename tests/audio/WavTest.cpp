/*
 * Feeds ParseWav with files built in memory and checks the clip or the error it returns. MakeWav
 * supplies a correct file, and most tests then patch header fields, insert chunks or cut bytes at
 * known offsets. The cases cover the playable layouts, chunks to be skipped, the extensible header
 * and named refusals. The last test sweeps truncations and altered header bytes to confirm that
 * success and a non-empty clip go together.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestWav.h"
#include "audio/Wav.h"

namespace vb {
namespace {

using test::MakeWav;
using test::WavSpec;
using Bytes = std::vector<uint8_t>;

// Byte offsets in the files MakeWav writes.
constexpr size_t kFormatTag = 20, kChannels = 22, kRate = 24, kBlockAlign = 32, kBits = 34, kDataSize = 40;
// The RIFF header takes 12 bytes and the format chunk 8 + 16 = 24, which puts the data chunk at 36
// and the samples at 44. Inserting bytes shifts whatever lies behind them.
constexpr size_t kFmtChunk = 12, kDataChunk = 36;

// Writes the low byte first, as WAV stores numbers. The buffer must already reach past the field,
// because nothing here grows it.
void Set16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Set32(Bytes& b, size_t at, uint32_t v) {
    Set16(b, at, static_cast<uint16_t>(v));
    Set16(b, at + 2, static_cast<uint16_t>(v >> 16));
}
// The default spec gives 0.1 s of 16-bit mono at 8000 Hz: 800 frames in 1600 bytes. Several
// expected numbers below depend on this.
Bytes Good() {
    return MakeWav({});
}

TEST(WavTest, ReadsEachPlayableLayout) {
    struct Case {
        WavSpec spec;
        size_t frames;
    };
    const Case cases[] = {
        {{1, 8000, 16, 0.25}, 2000},
        {{2, 22050, 16, 0.1}, 2205},
        {{1, 11025, 8, 0.2}, 2205},
        {{2, 44100, 8, 0.05}, 2205},
    };
    for (const Case& c : cases) {
        const WavResult r = ParseWav(MakeWav(c.spec));
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.clip.channels, c.spec.channels);
        EXPECT_EQ(r.clip.bitsPerSample, c.spec.bits);
        EXPECT_EQ(r.clip.sampleRate, c.spec.sampleRate);
        EXPECT_EQ(r.clip.FrameCount(), c.frames);
        EXPECT_NEAR(r.clip.Duration(), static_cast<double>(c.frames) / c.spec.sampleRate, 1e-9);
    }
}

TEST(WavTest, SkipsForeignChunksWithTheirPaddingAndTrimsAPartialFrame) {
    Bytes b = Good();
    // An odd-sized "LIST" chunk (padded to even) between the header and the format chunk.
    Bytes list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // The RIFF size at offset 4 is left as it was, so the parser must accept a file longer than
    // that field says.
    b.insert(b.begin() + kFmtChunk, list.begin(), list.end());
    // One stray byte at the end of the samples, counted in the data size.
    const size_t dataSize = kDataSize + list.size();
    // The inserted 12 bytes move the size field from 40 to 52. The size 1601 covers 800 whole
    // two-byte frames and the stray byte, which must be dropped.
    Set32(b, dataSize, 1601);
    b.push_back(0x55);
    const WavResult r = ParseWav(b);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.clip.FrameCount(), 800u);
    EXPECT_EQ(r.clip.samples.size(), 1600u);
}

TEST(WavTest, ReadsTheExtensibleHeaderWhenItCarriesPcm) {
    Bytes b = Good();
    // Grow the format chunk to 40 bytes: extension size, valid bits, channel mask, sub-format GUID.
    Bytes ext(24, 0);
    // The extension's own size counts what follows it: 24 added bytes less these two make 22.
    ext[0] = 22;
    ext[2] = 16;
    ext[8] = 1;  // sub-format: PCM
    b.insert(b.begin() + kDataChunk, ext.begin(), ext.end());
    Set32(b, kFmtChunk + 4, 40);
    // This tag marks the extensible form, in which the sample format is read from the sub-format
    // instead.
    Set16(b, kFormatTag, 0xFFFE);
    const WavResult r = ParseWav(b);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.clip.FrameCount(), 800u);
}

TEST(WavTest, RefusesBrokenFilesWithAReason) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* reason;
    };
    // Each case damages a fresh good file, mostly in one field, so the reason found points to that
    // check. The block size of 4 contradicts the 2 bytes of a 16-bit mono frame, and a single data
    // byte is less than one frame, so it counts as empty.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "not a WAV"},
        {"text file",
         [](Bytes& b) {
             // Twelve bytes, as long as a RIFF header, so length alone cannot be the reason for
             // refusing it.
             b.assign({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'});
         },
         "not a WAV"},
        {"other RIFF kind", [](Bytes& b) { b[8] = 'A'; }, "not a WAV"},
        {"header only", [](Bytes& b) { b.resize(12); }, "no format chunk"},
        {"format only", [](Bytes& b) { b.resize(kDataChunk); }, "no sample data"},
        {"float samples", [](Bytes& b) { Set16(b, kFormatTag, 3); }, "not plain PCM"},
        {"extensible, too short", [](Bytes& b) { Set16(b, kFormatTag, 0xFFFE); }, "too short"},
        {"six channels", [](Bytes& b) { Set16(b, kChannels, 6); }, "6 channels"},
        {"no channels", [](Bytes& b) { Set16(b, kChannels, 0); }, "0 channels"},
        {"24-bit", [](Bytes& b) { Set16(b, kBits, 24); }, "24-bit"},
        {"rate zero", [](Bytes& b) { Set32(b, kRate, 0); }, "sample rate"},
        {"rate huge", [](Bytes& b) { Set32(b, kRate, 0xFFFFFFFF); }, "sample rate"},
        {"block size", [](Bytes& b) { Set16(b, kBlockAlign, 4); }, "block size"},
        {"format chunk too short", [](Bytes& b) { Set32(b, kFmtChunk + 4, 8); }, "too short"},
        {"data past the end", [](Bytes& b) { Set32(b, kDataSize, 1601 + 100); }, "only 1600 remain"},
        {"chunk size at the limit", [](Bytes& b) { Set32(b, kDataSize, 0xFFFFFFFF); }, "claims"},
        {"empty data", [](Bytes& b) { Set32(b, kDataSize, 1), b.resize(kDataSize + 5); }, "empty"},
        {"data before format",
         [](Bytes& b) {
             // Cuts out the format chunk and appends it at the end, leaving both chunks intact but
             // in the wrong order.
             Bytes fmt(b.begin() + kFmtChunk, b.begin() + kDataChunk);
             b.erase(b.begin() + kFmtChunk, b.begin() + kDataChunk);
             b.insert(b.end(), fmt.begin(), fmt.end());
         },
         "before the format"},
    };
    for (const Case& c : cases) {
        Bytes b = Good();
        c.damage(b);
        const WavResult r = ParseWav(b);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
        EXPECT_TRUE(r.clip.samples.empty()) << c.what;
    }
}

TEST(WavTest, SurvivesEveryTruncationAndHeaderByteFlip) {
    const Bytes good = MakeWav({2, 8000, 16, 0.01});
    for (size_t n = 0; n <= good.size(); ++n) {
        const WavResult r = ParseWav(std::span(good.data(), n));
        EXPECT_LE(r.clip.samples.size(), n);
        // Success and a non-empty clip must go together: no error may hand out samples, and no
        // success may be silent about having none.
        EXPECT_NE(r.ok(), r.clip.samples.empty());
    }
    // Walks the 44 header bytes. Some replacements leave the file readable, so the test demands
    // consistency rather than failure.
    for (size_t at = 0; at < 44; ++at) {
        for (uint8_t v : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0x80}, uint8_t{0xFF}}) {
            Bytes b = good;
            b[at] = v;
            const WavResult r = ParseWav(b);
            EXPECT_LE(r.clip.samples.size(), b.size());
            EXPECT_NE(r.ok(), r.clip.samples.empty());
        }
    }
}

}  // namespace
}  // namespace vb
