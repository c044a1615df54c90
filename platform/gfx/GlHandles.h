#pragma once
// RAII owners of OpenGL ES objects. Each deletes its object when it goes; after a lost context the
// names mean nothing any more, so Abandon() forgets them without a call into GL.
#include <GLES3/gl3.h>

#include <utility>

namespace vb {

enum class GlKind { Buffer, VertexArray, Texture, Shader, Program };

template <GlKind K>
class GlHandle {
public:
    GlHandle() = default;
    explicit GlHandle(GLuint name) : m_name(name) {}
    ~GlHandle() { Reset(); }
    GlHandle(GlHandle&& o) noexcept : m_name(std::exchange(o.m_name, 0)) {}
    GlHandle& operator=(GlHandle&& o) noexcept {
        if (this != &o) {
            Reset();
            m_name = std::exchange(o.m_name, 0);
        }
        return *this;
    }
    GlHandle(const GlHandle&) = delete;
    GlHandle& operator=(const GlHandle&) = delete;

    GLuint Get() const { return m_name; }
    explicit operator bool() const { return m_name != 0; }
    void Reset();
    void Abandon() { m_name = 0; }

private:
    GLuint m_name = 0;
};

using GlBuffer = GlHandle<GlKind::Buffer>;
using GlVertexArray = GlHandle<GlKind::VertexArray>;
using GlTexture = GlHandle<GlKind::Texture>;
using GlShader = GlHandle<GlKind::Shader>;
using GlProgram = GlHandle<GlKind::Program>;

GlBuffer MakeGlBuffer();
GlVertexArray MakeGlVertexArray();
GlTexture MakeGlTexture();

}  // namespace vb
