/*
 * Hands out GL texture names for CPU-side textures, uploading pixels only on first use or after a
 * version change. Entries are keyed by address and stamped with the frame of each request, which
 * Collect uses to drop stale ones. An upload changes the current 2D binding but a cache hit does
 * not, so callers must bind the returned name themselves.
 */
#include "gfx/TextureCache.h"

namespace vb {

namespace {

void Upload(GLuint name, int width, int height, const void* pixels, TextureFilter filter) {
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // No mipmaps: palettes are looked up one texel per entry, and interface sprites are drawn near their
    // own size.
    const GLint f = filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    // The default minifying filter needs mipmaps; without this the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

GLuint TextureCache::White() {
    if (!m_white) {
        m_white = MakeGlTexture();
        const uint32_t white = 0xffffffffu;
        Upload(m_white.Get(), 1, 1, &white, TextureFilter::Point);
    }
    return m_white.Get();
}

GLuint TextureCache::Get(const std::shared_ptr<const Texture>& texture, uint64_t frame) {
    // Four bytes per pixel: a 2x2 texture needs 16, and with fewer glTexImage2D would read past
    // the end.
    if (!texture || texture->Width() < 1 || texture->Height() < 1 ||
        texture->Pixels().size() <
            static_cast<size_t>(texture->Width()) * static_cast<size_t>(texture->Height()) * 4)
        return White();
    Entry& e = m_textures[texture.get()];
    // A new texture can reuse a freed one's address, even with an equal version, so the owner is
    // compared too.
    const bool fresh = e.owner.lock() != texture;
    if (fresh || e.version != texture->Version() || !e.gl) {
        if (!e.gl) e.gl = MakeGlTexture();
        Upload(e.gl.Get(), texture->Width(), texture->Height(), texture->Pixels().data(), texture->Filter());
        e.owner = texture;
        e.version = texture->Version();
        ++m_uploads;
    }
    e.lastUsedFrame = frame;
    return e.gl.Get();
}

void TextureCache::Collect(uint64_t frame) {
    // The age is unsigned: a frame number below the last used one wraps to a huge age and evicts.
    std::erase_if(m_textures, [frame](const auto& entry) {
        return entry.second.owner.expired() || frame - entry.second.lastUsedFrame > kEvictAfterFrames;
    });
}

void TextureCache::Clear() {
    m_textures.clear();
    m_white.Reset();
}

void TextureCache::Abandon() {
    for (auto& [t, e] : m_textures) e.gl.Abandon();
    m_white.Abandon();
}

}  // namespace vb
