// A TrueType font drawn from its glyph atlas (FontAtlas, at kBakeEm pixels per em); labels of other sizes
// scale the glyphs (linear filtering keeps them smooth from about half to twice that size).
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "font/FontAtlas.h"
#include "gfx/Font.h"
#include "log/Log.h"

namespace vb {

namespace {

constexpr float kMissingAdvance = 0.5f;  // em, for a font without even '?'
constexpr int kW = FontAtlas::kWidth, kH = FontAtlas::kHeight;

// The atlas as a texture: white everywhere, the glyph coverage in alpha, rows bottom first (packer row y
// is texture row kH - 1 - y), and the opaque white block in the corner below the packed rows.
std::shared_ptr<Texture> AtlasTexture(const FontAtlas& atlas) {
    constexpr size_t kRowBytes = static_cast<size_t>(kW) * 4;
    std::vector<uint8_t> empty(kRowBytes, 255), block(kRowBytes, 255);
    for (size_t x = 0; x < static_cast<size_t>(kW); ++x) {
        empty[x * 4 + 3] = 0;
        if (x >= FontAtlas::kWhiteBlock) block[x * 4 + 3] = 0;
    }
    int used = 0;  // packed rows below the last glyph are empty
    for (const FontAtlas::Glyph& g : atlas.glyphs) used = std::max<int>(used, g.y1);
    std::vector<uint8_t> rgba(kRowBytes * kH);
    for (int row = 0; row < kH; ++row) {
        uint8_t* out = &rgba[static_cast<size_t>(row) * kRowBytes];
        const int packed = kH - 1 - row;
        std::memcpy(out, packed < FontAtlas::kPackHeight ? empty.data() : block.data(), kRowBytes);
        if (packed >= used) continue;
        const uint8_t* in = &atlas.coverage[static_cast<size_t>(packed) * kW];
        for (size_t x = 0; x < static_cast<size_t>(kW); ++x) out[x * 4 + 3] = in[x];
    }
    return std::make_shared<Texture>(kW, kH, std::move(rgba));
}

class TrueTypeFont final : public Font {
public:
    bool Init(std::vector<uint8_t> bytes, const std::string& name, std::optional<FontAtlas> baked) {
        m_bytes = std::move(bytes);
        const int offset = stbtt_GetFontOffsetForIndex(m_bytes.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&m_info, m_bytes.data(), offset)) return false;
        m_scale = stbtt_ScaleForMappingEmToPixels(&m_info, 1.0f);
        if (!(m_scale > 0)) return false;
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&m_info, &ascent, &descent, &gap);
        m_metrics = {static_cast<float>(ascent) * m_scale, static_cast<float>(descent) * m_scale,
                     static_cast<float>(gap) * m_scale};

        std::optional<FontAtlas> atlas = baked ? std::move(baked) : RasteriseFontAtlas(m_bytes);
        if (!atlas) return false;
        if (!atlas->allFit) LogWarning("gfx", "font {}: some glyphs did not fit the atlas", name);
        m_atlas = AtlasTexture(*atlas);
        m_whiteUv = Vec2(FontAtlas::kWhiteBlock * 0.5f) / Vec2(kW, kH);
        m_glyphs.glyphs = std::move(atlas->glyphs);
        return true;
    }

    bool IsBuiltIn() const override { return false; }

protected:
    Metrics LineMetrics() const override { return m_metrics; }

    float Advance(char32_t cp, char32_t next) const override {
        const FontAtlas::Glyph* g = Glyph(cp);
        if (!g) return cp == U'?' ? kMissingAdvance : Advance(U'?', next);
        float a = g->xadvance / FontAtlas::kBakeEm;
        if (next) a += static_cast<float>(Kerning(cp, next)) * m_scale;
        return a;
    }

    void Emit(char32_t cp, Vec2 pen, float size, std::vector<GlyphQuad>& out) const override {
        const FontAtlas::Glyph* g = Glyph(cp);
        if (!g) g = Glyph(U'?');
        if (!g || g->x1 <= g->x0) return;
        const float s = size / FontAtlas::kBakeEm;
        GlyphQuad q;
        q.min = {pen.x + g->xoff * s, pen.y - g->yoff2 * s};
        q.max = {pen.x + g->xoff2 * s, pen.y - g->yoff * s};
        q.uvMin = {static_cast<float>(g->x0) / kW, 1.0f - static_cast<float>(g->y1) / kH};
        q.uvMax = {static_cast<float>(g->x1) / kW, 1.0f - static_cast<float>(g->y0) / kH};
        out.push_back(q);
    }

private:
    const FontAtlas::Glyph* Glyph(char32_t cp) const { return m_glyphs.Find(cp); }

    // In font units. The labels are laid out every frame, and the font's tables are searched for a pair
    // far more slowly than it is found here: pairs of the first code points (the digits and letters most
    // labels are made of) in a table, the others in a map.
    int Kerning(char32_t cp, char32_t next) const {
        const auto lookUp = [&] {
            return stbtt_GetCodepointKernAdvance(&m_info, static_cast<int>(cp), static_cast<int>(next));
        };
        if (cp < kTablePoints && next < kTablePoints) {
            if (m_kerningTable.empty()) m_kerningTable.assign(kTablePoints * kTablePoints, kUnknown);
            int& k = m_kerningTable[cp * kTablePoints + next];
            if (k == kUnknown) k = lookUp();
            return k;
        }
        const auto [at, added] = m_kerning.try_emplace((static_cast<uint64_t>(cp) << 32) | next, 0);
        if (added) at->second = lookUp();
        return at->second;
    }
    static constexpr char32_t kTablePoints = 128;
    static constexpr int kUnknown = std::numeric_limits<int>::min();

    std::vector<uint8_t> m_bytes;  // stb_truetype reads the font from here for kerning
    stbtt_fontinfo m_info{};
    float m_scale = 0;  // font units to em
    Metrics m_metrics;
    FontAtlas m_glyphs;                       // the glyph table; its coverage lives on in the texture only
    mutable std::vector<int> m_kerningTable;  // kTablePoints by kTablePoints, once used
    mutable std::unordered_map<uint64_t, int> m_kerning;  // by the two code points
};

}  // namespace

std::unique_ptr<Font> Font::FromTrueType(std::vector<uint8_t> bytes, const std::string& name,
                                         std::optional<FontAtlas> atlas) {
    // A font file is at least its table directory; stb_truetype trusts its input, so the fonts the game
    // loads are its own packaged assets, never downloaded ones.
    if (bytes.size() < 12) return nullptr;
    auto font = std::make_unique<TrueTypeFont>();
    if (!font->Init(std::move(bytes), name, std::move(atlas))) return nullptr;
    return font;
}

}  // namespace vb
