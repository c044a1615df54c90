// A TrueType font baked once into an atlas at kBakeEm pixels per em; labels of other sizes scale the
// glyphs (linear filtering keeps them smooth from about half to twice that size).
#include <stb/stb_truetype.h>

#include <array>

#include "gfx/Font.h"
#include "log/Log.h"

namespace vb {

namespace {

constexpr float kBakeEm = 48.0f;         // atlas pixels per em
constexpr int kAtlasWidth = 1024;        // pixels
constexpr int kAtlasHeight = 1024;       // pixels, the top kWhiteBlock rows are the solid block
constexpr int kWhiteBlock = 4;           // pixels
constexpr int kPadding = 1;              // pixels between glyphs, so linear filtering does not bleed
constexpr float kMissingAdvance = 0.5f;  // em, for a font without even '?'

struct Range {
    char32_t first;
    int count;
};
// Latin with its accents, and Cyrillic: what the game's texts and player names need.
constexpr std::array<Range, 4> kRanges = {{{0x20, 95}, {0xA0, 96}, {0x100, 128}, {0x400, 96}}};

class TrueTypeFont final : public Font {
public:
    bool Init(std::vector<uint8_t> bytes, const std::string& name) {
        m_bytes = std::move(bytes);
        const int offset = stbtt_GetFontOffsetForIndex(m_bytes.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&m_info, m_bytes.data(), offset)) return false;
        m_scale = stbtt_ScaleForMappingEmToPixels(&m_info, 1.0f);
        if (!(m_scale > 0)) return false;
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&m_info, &ascent, &descent, &gap);
        m_metrics = {static_cast<float>(ascent) * m_scale, static_cast<float>(descent) * m_scale,
                     static_cast<float>(gap) * m_scale};

        std::vector<uint8_t> coverage(static_cast<size_t>(kAtlasWidth) * kAtlasHeight, 0);
        stbtt_pack_context pack;
        const int packHeight = kAtlasHeight - kWhiteBlock;
        if (!stbtt_PackBegin(&pack, coverage.data(), kAtlasWidth, packHeight, kAtlasWidth, kPadding, nullptr))
            return false;
        stbtt_PackSetSkipMissingCodepoints(&pack, 1);
        std::array<stbtt_pack_range, kRanges.size()> ranges{};
        for (size_t i = 0; i < kRanges.size(); ++i) {
            m_glyphs[i].resize(static_cast<size_t>(kRanges[i].count));
            ranges[i].font_size = STBTT_POINT_SIZE(kBakeEm);
            ranges[i].first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].first);
            ranges[i].num_chars = kRanges[i].count;
            ranges[i].chardata_for_range = m_glyphs[i].data();
        }
        const int packed =
            stbtt_PackFontRanges(&pack, m_bytes.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pack);
        if (!packed) LogWarning("gfx", "font {}: some glyphs did not fit the atlas", name);

        // Rows bottom first, as textures are stored: atlas row y of the packer is texture row H - 1 - y.
        auto atlas = std::make_shared<Texture>(kAtlasWidth, kAtlasHeight, Rgba{1, 1, 1, 0});
        for (int y = 0; y < packHeight; ++y)
            for (int x = 0; x < kAtlasWidth; ++x)
                if (const uint8_t a = coverage[static_cast<size_t>(y) * kAtlasWidth + static_cast<size_t>(x)])
                    atlas->SetPixel(x, kAtlasHeight - 1 - y, Rgba{1, 1, 1, static_cast<float>(a) / 255.0f});
        for (int y = 0; y < kWhiteBlock; ++y)
            for (int x = 0; x < kWhiteBlock; ++x) atlas->SetPixel(x, y, Rgba{});
        m_atlas = std::move(atlas);
        m_whiteUv = Vec2(kWhiteBlock * 0.5f) / Vec2(kAtlasWidth, kAtlasHeight);
        return true;
    }

    bool IsBuiltIn() const override { return false; }

protected:
    Metrics LineMetrics() const override { return m_metrics; }

    float Advance(char32_t cp, char32_t next) const override {
        const stbtt_packedchar* g = Glyph(cp);
        if (!g) return cp == U'?' ? kMissingAdvance : Advance(U'?', next);
        float a = g->xadvance / kBakeEm;
        if (next)
            a += static_cast<float>(
                     stbtt_GetCodepointKernAdvance(&m_info, static_cast<int>(cp), static_cast<int>(next))) *
                 m_scale;
        return a;
    }

    void Emit(char32_t cp, Vec2 pen, float size, std::vector<GlyphQuad>& out) const override {
        const stbtt_packedchar* g = Glyph(cp);
        if (!g) g = Glyph(U'?');
        if (!g || g->x1 <= g->x0) return;
        const float s = size / kBakeEm;
        GlyphQuad q;
        q.min = {pen.x + g->xoff * s, pen.y - g->yoff2 * s};
        q.max = {pen.x + g->xoff2 * s, pen.y - g->yoff * s};
        q.uvMin = {static_cast<float>(g->x0) / kAtlasWidth, 1.0f - static_cast<float>(g->y1) / kAtlasHeight};
        q.uvMax = {static_cast<float>(g->x1) / kAtlasWidth, 1.0f - static_cast<float>(g->y0) / kAtlasHeight};
        out.push_back(q);
    }

private:
    const stbtt_packedchar* Glyph(char32_t cp) const {
        for (size_t i = 0; i < kRanges.size(); ++i)
            if (cp >= kRanges[i].first && cp < kRanges[i].first + static_cast<char32_t>(kRanges[i].count)) {
                const stbtt_packedchar& g = m_glyphs[i][cp - kRanges[i].first];
                // The packer leaves glyphs the font does not have all zero.
                return g.xadvance == 0 && g.x1 == g.x0 ? nullptr : &g;
            }
        return nullptr;
    }

    std::vector<uint8_t> m_bytes;  // stb_truetype reads the font from here for kerning
    stbtt_fontinfo m_info{};
    float m_scale = 0;  // font units to em
    Metrics m_metrics;
    std::array<std::vector<stbtt_packedchar>, kRanges.size()> m_glyphs;
};

}  // namespace

std::unique_ptr<Font> Font::FromTrueType(std::vector<uint8_t> bytes, const std::string& name) {
    // A font file is at least its table directory; stb_truetype trusts its input, so the fonts the game
    // loads are its own packaged assets, never downloaded ones.
    if (bytes.size() < 12) return nullptr;
    auto font = std::make_unique<TrueTypeFont>();
    if (!font->Init(std::move(bytes), name)) return nullptr;
    return font;
}

}  // namespace vb
