/*
 * Turns label text into placed glyph quads and hands out the fonts that do it. Layout decodes the
 * UTF-8, cuts the code points into lines, measures and aligns them, and passes each visible one to
 * Emit; the concrete font supplies only LineMetrics, Advance and Emit, in units per em that are
 * scaled by the size here. FontLibrary loads a font on its first request, preferring the baked
 * atlas, and remembers the outcome by path, failures included.
 */
#include "gfx/Font.h"

#include "assets/AssetStore.h"
#include "log/Log.h"

namespace vb {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

struct Line {
    size_t begin = 0, end = 0;  // code point range, trailing spaces left out
    float width = 0;
};

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The number of continuation bytes the lead byte announces; -1 for a stray continuation
        // byte or an impossible lead.
        int extra = b < 0x80             ? 0
                    : (b & 0xE0) == 0xC0 ? 1
                    : (b & 0xF0) == 0xE0 ? 2
                    : (b & 0xF8) == 0xF0 ? 3
                                         : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The shift leaves just the payload bits of the lead byte: for E2 82 AC extra is 2, the
        // mask 0x0F, and the value grows 0x2, 0x82, 0x20AC.
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok || cp > 0x10FFFF) {
            out.push_back(kReplacement);
            // Skipping one byte, not the whole sequence, keeps readable text after a broken lead:
            // E2 41 42 gives U+FFFD, 'A', 'B'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

float Font::LineWidth(std::string_view text, float size) const {
    const std::u32string cps = DecodeUtf8(text);
    float w = 0;
    for (size_t i = 0; i < cps.size(); ++i) w += Advance(cps[i], i + 1 < cps.size() ? cps[i + 1] : 0);
    return w * size;
}

void Font::Layout(std::string_view text, float size, const Rect2& box, TextAlignment alignment,
                  std::vector<GlyphQuad>& out) const {
    if (size <= 0 || text.empty()) return;
    const std::u32string cps = DecodeUtf8(text);
    const auto advance = [&](size_t i) {
        return Advance(cps[i], i + 1 < cps.size() ? cps[i + 1] : 0) * size;
    };
    const float maxWidth = box.Size().x;

    // Lines: hard breaks at '\n', soft ones before a word that would run past the box.
    std::vector<Line> lines;
    Line line;
    float pen = 0;
    size_t lastBreak = 0;  // first code point after the last space of this line; 0: none
    for (size_t i = 0; i <= cps.size(); ++i) {
        // The loop runs one step past the text so that the last line is closed here too. There is
        // thus at least one line, and a final '\n' adds an empty one.
        if (i == cps.size() || cps[i] == U'\n') {
            line.end = i;
            lines.push_back(line);
            line = Line{i + 1};
            pen = 0;
            lastBreak = 0;
            continue;
        }
        const float a = advance(i);
        // With a box 5 wide and advances of 1, "abc def" breaks at 'e' (5 + 1 > 5): the line ends
        // at 4 and the next starts with 'd'. Spaces never cause a break, and a word with no space
        // before it on its line runs past the box instead of being split.
        if (!IsSpace(cps[i]) && pen + a > maxWidth && lastBreak > line.begin) {
            Line done = line;
            done.end = lastBreak;
            lines.push_back(done);
            line = Line{lastBreak};
            pen = 0;
            // The start of the word has already been passed, so its width is carried over to the
            // new line; the current code point is added below.
            for (size_t k = lastBreak; k < i; ++k) pen += advance(k);
            lastBreak = 0;
        }
        if (IsSpace(cps[i])) lastBreak = i + 1;
        pen += a;
    }
    // Widths are summed again without the trailing spaces, which would otherwise push centred and
    // right-aligned lines to the left.
    for (Line& l : lines) {
        while (l.end > l.begin && IsSpace(cps[l.end - 1])) --l.end;
        l.width = 0;
        for (size_t k = l.begin; k < l.end; ++k) l.width += advance(k);
    }

    const Metrics m = LineMetrics();
    const float ascent = m.ascent * size, descent = m.descent * size;
    const float lineHeight = (m.ascent - m.descent + m.lineGap) * size;
    // The gap counts between lines but not after the last: ascent 8, descent -3 and gap 1 give a
    // line height of 12, and two lines are 11 + 12 = 23 tall.
    const float blockHeight = ascent - descent + lineHeight * static_cast<float>(lines.size() - 1);
    // The alignment's values must stay in row order, top to bottom and left to right within a row:
    // 5 gives row 1, column 2, which is middle right.
    const int row = static_cast<int>(alignment) / 3, column = static_cast<int>(alignment) % 3;
    float top = box.max.y;
    if (row == 1) top = box.Center().y + blockHeight * 0.5f;
    if (row == 2) top = box.min.y + blockHeight;
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& l = lines[n];
        float x = box.min.x;
        if (column == 1) x = box.Center().x - l.width * 0.5f;
        if (column == 2) x = box.max.x - l.width;
        const float baseline = top - ascent - lineHeight * static_cast<float>(n);
        for (size_t k = l.begin; k < l.end; ++k) {
            if (!IsSpace(cps[k])) Emit(cps[k], {x, baseline}, size, out);
            x += advance(k);
        }
    }
}

std::unique_ptr<Font> FontLibrary::Load(const std::string& path, const AssetStore& assets) {
    std::vector<uint8_t> bytes = assets.Read(path);
    const std::string bakedPath = BakedAtlasPath(path);
    std::string why = "it is missing";
    std::optional<FontAtlas> atlas;
    // The atlas is checked against the font's bytes, so this must come before they are moved into
    // the font. A failed decode replaces the reason given in the warning below.
    if (assets.Exists(bakedPath)) atlas = DecodeFontAtlas(assets.Read(bakedPath), bytes, why);
    const bool baked = atlas.has_value();
    std::unique_ptr<Font> font = Font::FromTrueType(std::move(bytes), path, std::move(atlas));
    if (font && !baked)
        LogWarning("gfx", "font {}: its baked atlas {} is not used ({}): the glyphs were rasterised instead",
                   path, bakedPath, why);
    return font;
}

const Font& FontLibrary::BuiltIn() {
    if (!m_builtIn) m_builtIn = Font::BuiltIn();
    return *m_builtIn;
}

const Font& FontLibrary::Get(std::string_view path, const AssetStore& assets) {
    const std::string key = path.empty() ? kDefaultFont : std::string(path);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        std::unique_ptr<Font> font;
        if (!assets.Exists(key))
            LogWarning("gfx", "font {} is missing: text is drawn with the built-in font", key);
        else if (font = Load(key, assets); !font)
            LogWarning("gfx", "font {} is not a usable TrueType font: text is drawn with the built-in font",
                       key);
        // A null font is stored as well, so a bad path is neither read nor warned about again.
        it = m_fonts.emplace(key, std::move(font)).first;
    }
    return it->second ? *it->second : BuiltIn();
}

}  // namespace vb
