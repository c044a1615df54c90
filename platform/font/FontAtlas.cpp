// The baked file (little-endian):
//   "VBFATLS1"                 8 bytes
//   digest                     u64: of the font's bytes and the atlas settings it was made with
//   checksum                   u64: of every byte after it, so damage is caught before use
//   count                      u32: kGlyphCount
//   count x glyph              x0 y0 x1 y1 (u16), xoff yoff xadvance xoff2 yoff2 (f32)
//   rows                       u32: the packed rows that hold glyphs (those below are empty)
//   rows x kWidth bytes        their coverage, rows top first
// Everything is checked as what it is: input from a file.
#include "font/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/Bytes.h"

namespace vb {
namespace {

constexpr char kMagic[8] = {'V', 'B', 'F', 'A', 'T', 'L', 'S', '1'};
constexpr size_t kCoverageBytes = static_cast<size_t>(FontAtlas::kWidth) * FontAtlas::kPackHeight;
constexpr size_t kChecksumAt = sizeof kMagic + sizeof(uint64_t);
constexpr size_t kPayloadAt = kChecksumAt + sizeof(uint64_t);

static_assert(sizeof(stbtt_packedchar) == sizeof(FontAtlas::Glyph) &&
                  offsetof(stbtt_packedchar, yoff2) == offsetof(FontAtlas::Glyph, yoff2),
              "a glyph is stored as stb_truetype packs it");

// FNV-1a over 64-bit words: a font is most of a megabyte, and this runs at every start.
uint64_t Hash(std::span<const uint8_t> bytes, uint64_t h = 1469598103934665603ull) {
    constexpr uint64_t kPrime = 1099511628211ull;
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ w) * kPrime;
    }
    for (; i < bytes.size(); ++i) h = (h ^ bytes[i]) * kPrime;
    return h;
}

uint64_t DigestOf(std::span<const uint8_t> font) {
    struct Settings {
        float em;
        int32_t width, height, whiteBlock, padding;
        uint32_t ranges[FontAtlas::kRanges.size() * 2];
    } s{FontAtlas::kBakeEm,     FontAtlas::kWidth,   FontAtlas::kHeight,
        FontAtlas::kWhiteBlock, FontAtlas::kPadding, {}};
    for (size_t i = 0; i < FontAtlas::kRanges.size(); ++i) {
        s.ranges[2 * i] = FontAtlas::kRanges[i].first;
        s.ranges[2 * i + 1] = static_cast<uint32_t>(FontAtlas::kRanges[i].count);
    }
    const auto* p = reinterpret_cast<const uint8_t*>(&s);
    return Hash(font, Hash({p, sizeof s}) ^ font.size());
}

bool Plausible(const FontAtlas::Glyph& g) {
    for (float f : {g.xoff, g.yoff, g.xadvance, g.xoff2, g.yoff2})
        if (!std::isfinite(f)) return false;
    return g.x0 <= g.x1 && g.y0 <= g.y1 && g.x1 <= FontAtlas::kWidth && g.y1 <= FontAtlas::kPackHeight;
}

}  // namespace

const FontAtlas::Glyph* FontAtlas::Find(char32_t cp) const {
    size_t base = 0;
    for (const Range& r : kRanges) {
        if (cp >= r.first && cp < r.first + static_cast<char32_t>(r.count)) {
            const Glyph& g = glyphs[base + (cp - r.first)];
            // The packer leaves glyphs the font does not have all zero.
            return g.xadvance == 0 && g.x1 == g.x0 ? nullptr : &g;
        }
        base += static_cast<size_t>(r.count);
    }
    return nullptr;
}

std::optional<FontAtlas> RasteriseFontAtlas(std::span<const uint8_t> font) {
    // A font file is at least its table directory; stb_truetype trusts its input, so the fonts the game
    // rasterises are its own packaged assets, never downloaded ones.
    if (font.size() < 12) return std::nullopt;
    const int offset = stbtt_GetFontOffsetForIndex(font.data(), 0);
    stbtt_fontinfo info;
    if (offset < 0 || !stbtt_InitFont(&info, font.data(), offset)) return std::nullopt;

    FontAtlas atlas;
    atlas.coverage.assign(kCoverageBytes, 0);
    atlas.glyphs.resize(FontAtlas::kGlyphCount);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, atlas.coverage.data(), FontAtlas::kWidth, FontAtlas::kPackHeight,
                         FontAtlas::kWidth, FontAtlas::kPadding, nullptr))
        return std::nullopt;
    stbtt_PackSetSkipMissingCodepoints(&pack, 1);
    std::array<stbtt_pack_range, FontAtlas::kRanges.size()> ranges{};
    auto* glyphs = reinterpret_cast<stbtt_packedchar*>(atlas.glyphs.data());
    for (size_t i = 0; i < FontAtlas::kRanges.size(); ++i) {
        ranges[i].font_size = STBTT_POINT_SIZE(FontAtlas::kBakeEm);
        ranges[i].first_unicode_codepoint_in_range = static_cast<int>(FontAtlas::kRanges[i].first);
        ranges[i].num_chars = FontAtlas::kRanges[i].count;
        ranges[i].chardata_for_range = glyphs;
        glyphs += FontAtlas::kRanges[i].count;
    }
    atlas.allFit =
        stbtt_PackFontRanges(&pack, font.data(), 0, ranges.data(), static_cast<int>(ranges.size())) != 0;
    stbtt_PackEnd(&pack);
    return atlas;
}

std::vector<uint8_t> EncodeFontAtlas(const FontAtlas& atlas, std::span<const uint8_t> font) {
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    PutBytes(out, DigestOf(font));
    PutBytes(out, uint64_t{0});  // the checksum, once the rest is written
    PutBytes(out, static_cast<uint32_t>(atlas.glyphs.size()));
    for (const FontAtlas::Glyph& g : atlas.glyphs) {
        for (uint16_t v : {g.x0, g.y0, g.x1, g.y1}) PutBytes(out, v);
        for (float f : {g.xoff, g.yoff, g.xadvance, g.xoff2, g.yoff2}) PutBytes(out, f);
    }
    uint32_t rows = 0;
    for (const FontAtlas::Glyph& g : atlas.glyphs) rows = std::max<uint32_t>(rows, g.y1);
    PutBytes(out, rows);
    out.insert(out.end(), atlas.coverage.begin(),
               atlas.coverage.begin() + static_cast<std::ptrdiff_t>(rows) * FontAtlas::kWidth);
    const uint64_t checksum = Hash(std::span(out).subspan(kPayloadAt));
    std::memcpy(out.data() + kChecksumAt, &checksum, sizeof checksum);
    return out;
}

std::optional<FontAtlas> DecodeFontAtlas(std::span<const uint8_t> file, std::span<const uint8_t> font,
                                         std::string& why) {
    ByteReader in(file);
    char magic[sizeof kMagic];
    uint64_t digest = 0, checksum = 0;
    if (!in.Get(magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || !in.Get(digest) ||
        !in.Get(checksum)) {
        why = "it is not a baked atlas";
        return std::nullopt;
    }
    if (digest != DigestOf(font)) {
        why = "it was made from another font or with other settings";
        return std::nullopt;
    }
    if (checksum != Hash(file.subspan(kPayloadAt))) {
        why = "it is damaged";
        return std::nullopt;
    }
    FontAtlas atlas;
    uint32_t count = 0;
    if (!in.Get(count) || count != FontAtlas::kGlyphCount) {
        why = "its glyph table has the wrong size";
        return std::nullopt;
    }
    atlas.glyphs.resize(count);
    for (FontAtlas::Glyph& g : atlas.glyphs) {
        bool ok = true;
        for (uint16_t* v : {&g.x0, &g.y0, &g.x1, &g.y1}) ok = ok && in.Get(*v);
        for (float* f : {&g.xoff, &g.yoff, &g.xadvance, &g.xoff2, &g.yoff2}) ok = ok && in.Get(*f);
        if (!ok || !Plausible(g)) {
            why = "a glyph lies outside the atlas";
            return std::nullopt;
        }
    }
    uint32_t rows = 0;
    const std::span<const uint8_t> image = in.Get(rows) && rows <= FontAtlas::kPackHeight
                                               ? in.Take(static_cast<size_t>(rows) * FontAtlas::kWidth)
                                               : std::span<const uint8_t>();
    if (image.size() != static_cast<size_t>(rows) * FontAtlas::kWidth || !in.AtEnd() ||
        std::any_of(atlas.glyphs.begin(), atlas.glyphs.end(),
                    [rows](const FontAtlas::Glyph& g) { return g.y1 > rows; })) {
        why = "its image does not hold its glyphs";
        return std::nullopt;
    }
    atlas.coverage.assign(kCoverageBytes, 0);
    std::copy(image.begin(), image.end(), atlas.coverage.begin());
    return atlas;
}

std::string BakedAtlasPath(std::string_view fontPath) {
    const size_t slash = fontPath.rfind('/');
    const size_t dot = fontPath.rfind('.');
    const size_t end = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)
                           ? dot
                           : fontPath.size();
    return std::string(fontPath.substr(0, end)) + "_atlas.bytes";
}

}  // namespace vb
