#pragma once
// Draws the interface over the scene: the canvases' images (sprite, colour, fill) and text labels, in
// the order of the interface's draw list, batched into one buffer and split into draw calls only where
// the texture changes. Plain images use the white block of the default font's atlas, so they batch
// with text.
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/GlHandles.h"
#include "gfx/UiFill.h"
#include "math/Math.h"
#include "render/Texture.h"
#include "ui/UiDraw.h"

namespace vb {

class AssetStore;
class FontLibrary;
class TextureCache;
struct Program;
struct RenderStats;

class UiRenderer {
public:
    struct Vertex {
        Vec2 position;  // screen pixels, origin bottom-left
        Vec2 uv;
        uint32_t color;
    };
    struct Run {
        std::shared_ptr<const Texture> texture;  // null: plain white
        size_t firstIndex = 0;
        size_t indexCount = 0;
    };

    // Turns the draw list into vertices and runs.
    void Build(const std::vector<UiDrawItem>& items, FontLibrary& fonts, const AssetStore& assets);
    void Draw(const Program& program, Vec2 screenSize, TextureCache& textures, uint64_t frame,
              RenderStats& stats);
    void Abandon();

    const std::vector<Vertex>& Vertices() const { return m_vertices; }
    const std::vector<Run>& Runs() const { return m_runs; }

private:
    void Quad(const std::shared_ptr<const Texture>& texture, const Vec2 p[4], const Vec2 uv[4],
              uint32_t color);
    void Triangle(const std::shared_ptr<const Texture>& texture, const Vec2 p[3], const Vec2 uv[3],
                  uint32_t color);
    void UseTexture(const std::shared_ptr<const Texture>& texture);

    std::vector<Vertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<Run> m_runs;
    std::vector<Vec2> m_scratch;
    std::vector<SlicedPoint> m_sliced;
    GlVertexArray m_vao;
    GlBuffer m_vbo;
    GlBuffer m_ibo;
    // What the buffers hold: the interface mostly stands still, and then is not sent again.
    std::vector<Vertex> m_bufferedVertices;
    std::vector<uint32_t> m_bufferedIndices;
};

}  // namespace vb
