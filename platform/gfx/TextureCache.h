#pragma once
// Textures as the GPU holds them, uploaded on first use and again when their Version() changes. A null
// texture binds plain white.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "gfx/GlHandles.h"
#include "render/Texture.h"

namespace vb {

class TextureCache {
public:
    static constexpr uint64_t kEvictAfterFrames = 300;

    // The GL name of the texture, brought up to date.
    GLuint Get(const std::shared_ptr<const Texture>& texture, uint64_t frame);
    GLuint White();
    void Collect(uint64_t frame);
    void Clear();
    void Abandon();
    uint64_t UploadCount() const { return m_uploads; }

private:
    struct Entry {
        GlTexture gl;
        std::weak_ptr<const Texture> owner;
        uint64_t version = 0;
        uint64_t lastUsedFrame = 0;
    };
    std::unordered_map<const Texture*, Entry> m_textures;
    GlTexture m_white;
    uint64_t m_uploads = 0;
};

}  // namespace vb
