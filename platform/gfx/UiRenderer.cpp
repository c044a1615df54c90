/*
 * Builds the interface's geometry on the CPU, then sends it to the GPU and draws it. Build walks
 * the draw list in order and refills the vertex, index and run lists: images go through the fill
 * or slice triangles, labels through the font's layout. Draw, called after it with a current GL
 * context, uploads those lists if they differ from what the buffers hold and issues one draw call
 * per run. List order is painting order, so a texture that returns later gets a new run.
 */
#include "gfx/UiRenderer.h"

#include <algorithm>
#include <cstring>

#include "gfx/Font.h"
#include "gfx/GpuVertex.h"
#include "gfx/RenderStats.h"
#include "gfx/ShaderLibrary.h"
#include "gfx/TextureCache.h"
#include "gfx/UiFill.h"
#include "scene/SceneObject.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/TextScale.h"

namespace vb {

namespace {

constexpr float kMinRectSide = 1e-4f;   // local units: a label this thin has no room for text
constexpr float kOutlineWidth = 0.05f;  // of the font size: a rim that reads without thickening the text

// Compares raw memory, so T must be plain data without padding or pointers. The empty case is
// split off because data() may then be null, which memcmp does not allow.
template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// The affine map from the unit square of a widget's rectangle to the screen (corners as the draw list
// gives them: bottom-left, top-left, top-right, bottom-right).
struct SquareToScreen {
    Vec2 origin, xAxis, yAxis;
    // Three corners fix the map and the top-right one is not read, so the corners must form a
    // parallelogram; a rotated or skewed widget still works.
    explicit SquareToScreen(const Vec2 c[4]) : origin(c[0]), xAxis(c[3] - c[0]), yAxis(c[1] - c[0]) {}
    Vec2 operator()(Vec2 s) const { return origin + xAxis * s.x + yAxis * s.y; }
};

// The font size of a label at the player's text scale. A larger text must not push a word out of its
// label: it grows only as far as the longest word still fits the label's width (never below as authored).
float FittedSize(const Font& font, std::string_view text, float authored, float scale, float width) {
    // Authored 20 at scale 1.5 asks for 30. If the longest word is 5 em wide, a label 120 wide
    // gives 120 / 5 = 24, while one 80 wide gives 16, which is raised back to 20.
    const float scaled = authored * scale;
    if (scale <= 1.0f) return scaled;
    float widest = 0;  // per em
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find_first_of(" \n", at), text.size());
        widest = std::max(widest, font.LineWidth(text.substr(at, end - at), 1.0f));
        at = end + 1;
    }
    // Widths were measured at size 1, so the division gives the size at which the longest word
    // just fills the label. The early return for scales up to 1 keeps the clamp's lower bound from
    // passing its upper one.
    return widest > 0 ? std::clamp(width / widest, authored, scaled) : scaled;
}

// Solid quads are drawn with the white block of a font atlas, so they batch with the text round them:
// that of the first label's font, so a screen whose labels share one font loads no other.
const Font& SolidFont(const std::vector<UiDrawItem>& items, FontLibrary& fonts, const AssetStore& assets) {
    for (const UiDrawItem& item : items)
        if (const auto* text = dynamic_cast<const Text*>(item.graphic); text && !text->GetText().empty())
            return fonts.Get(text->FontPath(), assets);
    return fonts.Get("", assets);
}

}  // namespace

void UiRenderer::UseTexture(const std::shared_ptr<const Texture>& texture) {
    // The new run starts at the current end of the index list, so this must be called before the
    // shape's indices are appended. The callers then add their own count to the last run.
    if (m_runs.empty() || m_runs.back().texture != texture) m_runs.push_back({texture, m_indices.size(), 0});
}

// The corners go round the outline, and the quad is split along the diagonal from p[0] to p[2].
// With 10 vertices already stored the indices are 10, 11, 12 and 10, 12, 13.
void UiRenderer::Quad(const std::shared_ptr<const Texture>& texture, const Vec2 p[4], const Vec2 uv[4],
                      uint32_t color) {
    UseTexture(texture);
    const auto base = static_cast<uint32_t>(m_vertices.size());
    for (int i = 0; i < 4; ++i) m_vertices.push_back({p[i], uv[i], color});
    m_indices.insert(m_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    m_runs.back().indexCount += 6;
}

void UiRenderer::Triangle(const std::shared_ptr<const Texture>& texture, const Vec2 p[3], const Vec2 uv[3],
                          uint32_t color) {
    UseTexture(texture);
    const auto base = static_cast<uint32_t>(m_vertices.size());
    for (int i = 0; i < 3; ++i) m_vertices.push_back({p[i], uv[i], color});
    m_indices.insert(m_indices.end(), {base, base + 1, base + 2});
    m_runs.back().indexCount += 3;
}

// Makes no GL calls itself. The lists are emptied but keep their capacity from one build to the
// next. A graphic that is neither an image nor a text adds nothing.
void UiRenderer::Build(const std::vector<UiDrawItem>& items, FontLibrary& fonts, const AssetStore& assets) {
    m_vertices.clear();
    m_indices.clear();
    m_runs.clear();
    const Font& plain = SolidFont(items, fonts, assets);
    const float textScale = TextScale::Current();
    std::vector<GlyphQuad> glyphs;
    for (const UiDrawItem& item : items) {
        const uint32_t color = PackColor(item.color);
        const SquareToScreen toScreen(item.corners);
        if (auto* image = dynamic_cast<Image*>(item.graphic)) {
            const Sprite& sprite = image->GetSprite();
            // Without a sprite the image is its colour: the font atlas's white block keeps it in the batch.
            const std::shared_ptr<const Texture>& texture = sprite ? sprite.texture : plain.Atlas();
            // Without a sprite both corners of the rectangle are the same white point, so the
            // interpolation below gives that point for the whole shape.
            const Vec4 uvRect = sprite ? sprite.UvRect() : Vec4(plain.WhiteUv(), plain.WhiteUv());
            // A sliced image without a sprite has no borders to keep; it falls through to
            // FillTriangles, which returns the full square for it.
            if (image->Type() == ImageType::Sliced && sprite) {
                const auto* rt = image->Object().GetComponent<RectTransform>();
                m_sliced.clear();
                // Without a RectTransform the size is zero, for which SlicedTriangles adds no
                // points.
                SlicedTriangles(rt ? rt->Rect().Size() : Vec2(0), {sprite.rect.width, sprite.rect.height},
                                image->Border(), m_sliced);
                for (size_t i = 0; i + 2 < m_sliced.size(); i += 3) {
                    Vec2 p[3], uv[3];
                    for (int k = 0; k < 3; ++k) {
                        const SlicedPoint& s = m_sliced[i + static_cast<size_t>(k)];
                        p[k] = toScreen(s.at);
                        // Moves a place in the sprite to its place in the texture: with the sprite
                        // between u 0.25 and 0.5, its middle lands on 0.375.
                        uv[k] = {uvRect.x + (uvRect.z - uvRect.x) * s.uv.x,
                                 uvRect.y + (uvRect.w - uvRect.y) * s.uv.y};
                    }
                    Triangle(texture, p, uv, color);
                }
                continue;
            }
            m_scratch.clear();
            FillTriangles(image->Type(), image->GetFillMethod(), image->FillOrigin(), image->FillAmount(),
                          m_scratch);
            // Written as i + 2 < size because size - 2 would wrap round on an empty list.
            for (size_t i = 0; i + 2 < m_scratch.size(); i += 3) {
                Vec2 p[3], uv[3];
                for (int k = 0; k < 3; ++k) {
                    const Vec2 s = m_scratch[i + static_cast<size_t>(k)];
                    p[k] = toScreen(s);
                    uv[k] = {uvRect.x + (uvRect.z - uvRect.x) * s.x, uvRect.y + (uvRect.w - uvRect.y) * s.y};
                }
                Triangle(texture, p, uv, color);
            }
        } else if (auto* text = dynamic_cast<Text*>(item.graphic)) {
            const auto* rt = text->Object().GetComponent<RectTransform>();
            if (!rt || text->GetText().empty()) continue;
            const Rect2 rect = rt->Rect();
            const Vec2 size = rect.Size();
            // Glyph positions are divided by this size below, so a flat rectangle has to be
            // dropped here.
            if (size.x < kMinRectSide || size.y < kMinRectSide) continue;
            const Font& font = fonts.Get(text->FontPath(), assets);
            glyphs.clear();
            const float fontSize =
                FittedSize(font, text->GetText(), static_cast<float>(text->FontSize()), textScale, size.x);
            font.Layout(text->GetText(), fontSize, rect, text->Alignment(), glyphs);
            const auto glyphsAt = [&](Vec2 shift, uint32_t c) {
                for (const GlyphQuad& g : glyphs) {
                    // From the rectangle's local units to its unit square. A glyph that overhangs
                    // the rectangle gets a value below 0 or above 1 and still lands in the right
                    // place, since nothing is clipped here.
                    const Vec2 a = (g.min + shift - rect.min) / size, b = (g.max + shift - rect.min) / size;
                    const Vec2 p[4] = {toScreen(a), toScreen({a.x, b.y}), toScreen(b), toScreen({b.x, a.y})};
                    const Vec2 uv[4] = {g.uvMin, {g.uvMin.x, g.uvMax.y}, g.uvMax, {g.uvMax.x, g.uvMin.y}};
                    Quad(font.Atlas(), p, uv, c);
                }
            };
            if (Rgba rim = text->OutlineColor(); rim.a > 0) {
                // The rim is the glyphs drawn eight times round their place, under the glyphs themselves.
                rim.a *= item.color.a;
                // The share of the font size takes over above size 30: size 24 would give 1.2 and
                // gets 1.5, size 40 gives 2.
                const float d = std::max(1.5f, fontSize * kOutlineWidth);
                const uint32_t rimColor = PackColor(rim);
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy)
                        if (dx != 0 || dy != 0)
                            glyphsAt(Vec2(static_cast<float>(dx), static_cast<float>(dy)) * d, rimColor);
            }
            // Drawn after the rim copies, so that the text covers their inner parts.
            glyphsAt(Vec2(0), color);
        }
    }
}

// Can be repeated without a new Build, as the lists stay as they are. It sets no blend or depth
// state of its own, so the caller's applies.
void UiRenderer::Draw(const Program& program, Vec2 screenSize, TextureCache& textures, uint64_t frame,
                      RenderStats& stats) {
    if (m_indices.empty()) return;
    if (!m_vao) {
        m_vao = MakeGlVertexArray();
        m_vbo = MakeGlBuffer();
        m_ibo = MakeGlBuffer();
        glBindVertexArray(m_vao.Get());
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo.Get());
        // The vertex array records this binding and the attribute layout below, which refers to
        // the array buffer bound at that moment. Hence the array is bound first and the buffers
        // before the pointers.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo.Get());
        constexpr GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(2);
        // Normalised: the four colour bytes reach the shader as 0 to 1.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, color)));
    }
    glBindVertexArray(m_vao.Get());
    if (!SameBytes(m_vertices, m_bufferedVertices) || !SameBytes(m_indices, m_bufferedIndices)) {
        // The array buffer binding is not part of the vertex array and must be made again; the
        // index buffer came back with the vertex array bound above.
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo.Get());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)),
                     m_vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_indices.size() * sizeof(uint32_t)),
                     m_indices.data(), GL_STREAM_DRAW);
        m_bufferedVertices = m_vertices;
        m_bufferedIndices = m_indices;
    }

    glUseProgram(program.gl.Get());
    glUniform2f(program.u.screenSize, screenSize.x, screenSize.y);
    glActiveTexture(GL_TEXTURE0);
    for (const Run& run : m_runs) {
        // Get runs before the bind, so whatever it binds during an upload is replaced by this
        // run's texture.
        glBindTexture(GL_TEXTURE_2D, textures.Get(run.texture, frame));
        // The last argument is a byte offset into the bound index buffer: a run that starts at
        // index 6 begins at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(run.firstIndex * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.triangles += static_cast<int64_t>(run.indexCount / 3);
    }
    // Unbound so that a later index buffer binding elsewhere does not change this vertex array.
    glBindVertexArray(0);
}

void UiRenderer::Abandon() {
    m_vao.Abandon();
    m_vbo.Abandon();
    m_ibo.Abandon();
    // Emptying the copies makes the next Draw that has indices differ from them, so it uploads in
    // full.
    m_bufferedVertices.clear();
    m_bufferedIndices.clear();
}

}  // namespace vb
