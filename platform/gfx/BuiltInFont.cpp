// The stroke font of stb_easy_font: plain quads, no file needed. It is the fallback, so it only has to be
// legible: ASCII, everything else shows as '?'.
#include <stb/stb_easy_font.h>

#include <array>

#include "gfx/Font.h"

namespace vb {

namespace {

// stb_easy_font's own units: capitals are 7 tall with the baseline at y = 7 (y down), lines 12 apart.
constexpr float kEm = 10.0f;
constexpr float kBaseline = 7.0f;
constexpr int kBlock = 4;  // pixels of the white atlas

struct EasyVertex {
    float x, y, z;
    unsigned char color[4];
};

char AsAscii(char32_t cp) {
    return cp >= 32 && cp < 127 ? static_cast<char>(cp) : '?';
}

class BuiltInFont final : public Font {
public:
    BuiltInFont() { m_atlas = std::make_shared<Texture>(kBlock, kBlock, Rgba{}); }
    bool IsBuiltIn() const override { return true; }

protected:
    Metrics LineMetrics() const override { return {8.0f / kEm, -3.0f / kEm, 1.0f / kEm}; }

    float Advance(char32_t cp, char32_t) const override {
        char text[2] = {AsAscii(cp), 0};
        return static_cast<float>(stb_easy_font_width(text)) / kEm;
    }

    void Emit(char32_t cp, Vec2 pen, float size, std::vector<GlyphQuad>& out) const override {
        char text[2] = {AsAscii(cp), 0};
        std::array<EasyVertex, 64> quads;  // a glyph has at most a dozen strokes of four vertices
        const int count = stb_easy_font_print(0, 0, text, nullptr, quads.data(), sizeof(quads));
        const float s = size / kEm;
        const Vec2 uv{0.5f, 0.5f};
        for (int q = 0; q < count; ++q) {
            const EasyVertex& a = quads[static_cast<size_t>(q) * 4];
            const EasyVertex& c = quads[static_cast<size_t>(q) * 4 + 2];
            GlyphQuad g;
            g.min = {pen.x + a.x * s, pen.y - (c.y - kBaseline) * s};
            g.max = {pen.x + c.x * s, pen.y - (a.y - kBaseline) * s};
            g.uvMin = g.uvMax = uv;
            out.push_back(g);
        }
    }
};

}  // namespace

std::unique_ptr<Font> Font::BuiltIn() {
    return std::make_unique<BuiltInFont>();
}

}  // namespace vb
