/*
 * Stores images as rows of four-byte RGBA texels, bottom row first, and decodes image files into
 * that layout. Pixel access checks its coordinates, and changes to pixels or filter raise the
 * version.
 */
#include "render/Texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "log/Log.h"

namespace vb {

namespace {
uint8_t ToByte(float v) {
    // Adding 0.5 rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128, while 1.0 becomes
    // 255.5 and is cut to 255.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

Texture::Texture(int width, int height, Rgba fill)
    : m_width(std::clamp(width, 0, kMaxTextureSide)), m_height(std::clamp(height, 0, kMaxTextureSide)) {
    m_pixels.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
    const uint8_t texel[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < m_pixels.size(); i += 4) std::memcpy(&m_pixels[i], texel, 4);
}

// A size out of range, or a buffer that is not exactly width * height * 4 bytes, is dropped
// without a log line and the members keep their defaults.
Texture::Texture(int width, int height, std::vector<uint8_t> rgba) {
    if (width < 1 || height < 1 || width > kMaxTextureSide || height > kMaxTextureSide ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return;
    m_width = width;
    m_height = height;
    m_pixels = std::move(rgba);
}

void Texture::SetFilter(TextureFilter f) {
    m_filter = f;
    ++m_version;
}

Rgba Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    // In a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. Widening to size_t
    // first keeps the product out of int arithmetic.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
    return Rgba::FromBytes(m_pixels[i], m_pixels[i + 1], m_pixels[i + 2], m_pixels[i + 3]);
}

void Texture::SetPixel(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
    m_pixels[i] = ToByte(c.r);
    m_pixels[i + 1] = ToByte(c.g);
    m_pixels[i + 2] = ToByte(c.b);
    m_pixels[i + 3] = ToByte(c.a);
    ++m_version;
}

std::optional<Texture> Texture::Decode(std::span<const uint8_t> bytes, const std::string& what) {
    // stb takes the length as an int, so larger buffers are refused before the cast below.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        LogError("render", "texture '{}': no image data", what);
        return std::nullopt;
    }
    const int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Read the header first: a hostile file must not make us allocate gigabytes.
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &channels)) {
        LogError("render", "texture '{}': not an image ({})", what, stbi_failure_reason());
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide) {
        LogError("render", "texture '{}': size {}x{} is outside 1..{}", what, w, h, kMaxTextureSide);
        return std::nullopt;
    }
    // Images are stored top row first; textures want the bottom row first.
    stbi_set_flip_vertically_on_load_thread(1);
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count.
    // The unique_ptr frees stb's buffer on each way out.
    std::unique_ptr<stbi_uc, void (*)(void*)> data(
        stbi_load_from_memory(bytes.data(), len, &w, &h, &channels, 4), stbi_image_free);
    // The flip setting belongs to the thread and outlives the call, so it is switched off again
    // for other stb users on this thread.
    stbi_set_flip_vertically_on_load_thread(0);
    if (!data) {
        LogError("render", "texture '{}': cannot decode ({})", what, stbi_failure_reason());
        return std::nullopt;
    }
    Texture t;
    t.m_width = w;
    t.m_height = h;
    t.m_pixels.assign(data.get(), data.get() + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // LoadTexture passes the asset path as the name, and SpriteRenderer::SetSprite later reads it
    // back through Path().
    t.m_path = what;
    return t;
}

}  // namespace vb
