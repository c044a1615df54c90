/*
 * Deletes and makes GL objects for the owning handles.
 */
#include "gfx/GlHandles.h"

namespace vb {

template <GlKind K>
void GlHandle<K>::Reset() {
    if (!m_name) return;
    if constexpr (K == GlKind::Buffer)
        glDeleteBuffers(1, &m_name);
    else if constexpr (K == GlKind::VertexArray)
        glDeleteVertexArrays(1, &m_name);
    else if constexpr (K == GlKind::Texture)
        glDeleteTextures(1, &m_name);
    else if constexpr (K == GlKind::Shader)
        glDeleteShader(m_name);
    else
        glDeleteProgram(m_name);
    // Zero marks the handle empty, so a second Reset, or the destructor after one, makes no GL
    // call.
    m_name = 0;
}

// Reset is defined only in this source file, so a kind without an instantiation here would fail to
// link where it is used.
template class GlHandle<GlKind::Buffer>;
template class GlHandle<GlKind::VertexArray>;
template class GlHandle<GlKind::Texture>;
template class GlHandle<GlKind::Shader>;
template class GlHandle<GlKind::Program>;

GlBuffer MakeGlBuffer() {
    GLuint n = 0;
    glGenBuffers(1, &n);
    return GlBuffer(n);
}

GlVertexArray MakeGlVertexArray() {
    GLuint n = 0;
    glGenVertexArrays(1, &n);
    return GlVertexArray(n);
}

GlTexture MakeGlTexture() {
    GLuint n = 0;
    glGenTextures(1, &n);
    return GlTexture(n);
}

}  // namespace vb
