#pragma once
// An RGBA8 image held in memory, rows bottom first (texture coordinate v = 0 is the first row), as a GL
// upload expects. Version() changes with the pixels.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "math/Math.h"

namespace vb {

enum class TextureFilter { Linear = 0, Point = 1 };

class Texture {
public:
    Texture() = default;
    Texture(int width, int height, Rgba fill = {});
    // Takes `rgba` (width * height * 4 bytes, rows bottom first) as the pixels; a buffer of another size
    // leaves the texture empty.
    Texture(int width, int height, std::vector<uint8_t> rgba);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }  // width * height * 4 bytes
    // Where it was loaded from ("Sprites/coin"), empty for textures made in code.
    const std::string& Path() const { return m_path; }
    void SetPath(std::string path) { m_path = std::move(path); }
    // Palettes are looked up one texel per entry and must not be blurred.
    TextureFilter Filter() const { return m_filter; }
    void SetFilter(TextureFilter f);

    Rgba GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Rgba c);
    uint64_t Version() const { return m_version; }

    // Decodes PNG (or any format stb_image knows) bytes; nothing for bytes that are not an image or that
    // claim a size beyond kMaxTextureSide. `what` names the source in the log line.
    static std::optional<Texture> Decode(std::span<const uint8_t> bytes, const std::string& what);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
    std::string m_path;
    TextureFilter m_filter = TextureFilter::Linear;
    uint64_t m_version = 0;
};

// Larger than any phone GPU is guaranteed to accept; an image claiming more is refused before decoding.
inline constexpr int kMaxTextureSide = 4096;  // pixels

}  // namespace vb
