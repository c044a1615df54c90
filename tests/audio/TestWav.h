#pragma once
// WAV files made by the tests, and a throw-away asset folder to put them in.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetStore.h"

namespace vb::test {

inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void PutTag(std::vector<uint8_t>& b, std::string_view tag) {
    b.insert(b.end(), tag.begin(), tag.end());
}

struct WavSpec {
    int channels = 1;
    int sampleRate = 8000;
    int bits = 16;
    double seconds = 0.1;
};

// A PCM WAV of silence-ish samples (a ramp, so the data is not all zero).
inline std::vector<uint8_t> MakeWav(const WavSpec& s) {
    const uint32_t frames = static_cast<uint32_t>(s.seconds * s.sampleRate);
    const uint32_t block = static_cast<uint32_t>(s.channels * s.bits / 8);
    const uint32_t dataBytes = frames * block;
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(s.channels));
    Put32(b, static_cast<uint32_t>(s.sampleRate));
    Put32(b, static_cast<uint32_t>(s.sampleRate) * block);
    Put16(b, block);
    Put16(b, static_cast<uint32_t>(s.bits));
    PutTag(b, "data");
    Put32(b, dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i) b.push_back(static_cast<uint8_t>(i * 7));
    return b;
}

// A fresh asset folder under the system's temp folder, removed afterwards; the world's asset store
// reads from it.
class TempAssets {
public:
    explicit TempAssets(AssetStore& store)
        : m_root(std::filesystem::temp_directory_path() /
                 ("voxburg_audio_" + std::to_string(::getpid()) + "_" + std::to_string(Counter()++))) {
        std::filesystem::create_directories(m_root);
        store.SetRoot(m_root);
    }
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    void Write(const std::string& assetPath, const std::vector<uint8_t>& bytes) const {
        const auto file = m_root / assetPath;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    static int& Counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path m_root;
};

}  // namespace vb::test
