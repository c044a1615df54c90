#pragma once
// The glyph atlas of a TrueType font: every glyph the game's texts need, rasterised once at kBakeEm pixels
// per em and packed into one coverage image. Rasterising takes several milliseconds per font at start, so
// the content tools bake it next to the font ("fonts/DejaVuSans.ttf" -> "fonts/DejaVuSans_atlas.bytes")
// and the game reads it back, checked against the font's bytes; it rasterises only when that fails.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

struct FontAtlas {
    static constexpr float kBakeEm = 48.0f;  // atlas pixels per em
    static constexpr int kWidth = 1024;      // pixels
    static constexpr int kHeight = 1024;     // pixels; the bottom kWhiteBlock rows hold the solid block
    static constexpr int kWhiteBlock = 4;    // pixels
    static constexpr int kPadding = 1;       // pixels between glyphs, so linear filtering does not bleed
    static constexpr int kPackHeight = kHeight - kWhiteBlock;  // rows the glyphs are packed into

    struct Range {
        char32_t first;
        int count;
    };
    // Latin with its accents, and Cyrillic: what the game's texts and player names need.
    static constexpr std::array<Range, 4> kRanges = {{{0x20, 95}, {0xA0, 96}, {0x100, 128}, {0x400, 96}}};
    static constexpr int kGlyphCount = 95 + 96 + 128 + 96;

    // A glyph's rectangle in the packed image (rows top first) and its placement, in pixels at kBakeEm.
    // All zero for a code point the font does not have.
    struct Glyph {
        uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float xoff = 0, yoff = 0, xadvance = 0, xoff2 = 0, yoff2 = 0;
    };

    std::vector<Glyph> glyphs;      // kGlyphCount, the ranges one after the other
    std::vector<uint8_t> coverage;  // kWidth x kPackHeight, rows top first
    bool allFit = true;             // false when some glyphs found no room (they are left out)

    // The glyph of `cp`, or null when it is outside the ranges or not in the font.
    const Glyph* Find(char32_t cp) const;
};

// The atlas of a font file; nothing when the bytes are not a font stb_truetype can read.
std::optional<FontAtlas> RasteriseFontAtlas(std::span<const uint8_t> font);

// The baked file of `atlas`, made from `font`.
std::vector<uint8_t> EncodeFontAtlas(const FontAtlas& atlas, std::span<const uint8_t> font);
// The atlas a baked file holds, when it was made from exactly `font` with today's settings and is intact;
// otherwise nothing, with `why` saying what is wrong.
std::optional<FontAtlas> DecodeFontAtlas(std::span<const uint8_t> file, std::span<const uint8_t> font,
                                         std::string& why);

// Where the bake writes the atlas of the font at `fontPath` ("fonts/a.ttf" -> "fonts/a_atlas.bytes").
std::string BakedAtlasPath(std::string_view fontPath);

}  // namespace vb
