#pragma once
// Fonts for text labels: a TrueType font drawn from its glyph atlas (FontAtlas), or the built-in stroke
// font (ASCII only) that needs no file, for when the font asset is missing or broken. Both lay text out
// the same way: lines broken at '\n' and wrapped at the box width, placed by the label's alignment.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "font/FontAtlas.h"
#include "math/Math.h"
#include "render/Texture.h"
#include "ui/Text.h"
#include "ui/UiGeometry.h"

namespace vb {

class AssetStore;

// One glyph's rectangle in the label's local units (y up) and its part of the atlas.
struct GlyphQuad {
    Vec2 min, max;
    Vec2 uvMin, uvMax;
};

class Font {
public:
    virtual ~Font() = default;

    // A TrueType font; null when the bytes are not one. `name` is for log lines. Its glyphs come from
    // `atlas` (the baked atlas of exactly these bytes) or, without one, are rasterised now.
    static std::unique_ptr<Font> FromTrueType(std::vector<uint8_t> bytes, const std::string& name,
                                              std::optional<FontAtlas> atlas = std::nullopt);
    static std::unique_ptr<Font> BuiltIn();

    virtual bool IsBuiltIn() const = 0;
    // White glyphs in the alpha channel; it also holds a white block for solid quads.
    const std::shared_ptr<const Texture>& Atlas() const { return m_atlas; }
    // A texture coordinate inside the atlas's white block: plain quads drawn with it batch with text.
    Vec2 WhiteUv() const { return m_whiteUv; }

    // Lays out UTF-8 `text` in `box` with `size` local units per em. Appends to `out`.
    void Layout(std::string_view text, float size, const Rect2& box, TextAlignment alignment,
                std::vector<GlyphQuad>& out) const;

    // Width of one line of text (no wrapping) at `size` units per em.
    float LineWidth(std::string_view text, float size) const;

protected:
    struct Metrics {
        float ascent = 0, descent = 0, lineGap = 0;  // per em, descent negative
    };
    virtual Metrics LineMetrics() const = 0;
    // Pen advance after `cp` (followed by `next`, for kerning), per em.
    virtual float Advance(char32_t cp, char32_t next) const = 0;
    // The glyph's quads with the pen at `pen` on the baseline.
    virtual void Emit(char32_t cp, Vec2 pen, float size, std::vector<GlyphQuad>& out) const = 0;

    std::shared_ptr<const Texture> m_atlas;
    Vec2 m_whiteUv{0.5f, 0.5f};
};

// The fonts of labels by asset path, loaded once. An empty path is the shipped default font.
class FontLibrary {
public:
    static constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";

    // Never fails: a missing or unreadable font is the built-in one (logged once per path). The glyphs
    // come from the font's baked atlas; without a usable one they are rasterised, with one warning.
    const Font& Get(std::string_view path, const AssetStore& assets);
    const Font& BuiltIn();

private:
    static std::unique_ptr<Font> Load(const std::string& path, const AssetStore& assets);

    std::map<std::string, std::unique_ptr<Font>, std::less<>> m_fonts;
    std::unique_ptr<Font> m_builtIn;
};

// The code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace vb
