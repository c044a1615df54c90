#pragma once
// A text label: the text, its colour, size and alignment, and the font asset it is drawn with. A font that
// is missing falls back to the renderer's built-in font (FontPath() empty) with a log line.
#include <string>

#include "scenefile/Fields.h"
#include "ui/Graphic.h"

namespace vb {

// Where the text sits in its rectangle.
enum class TextAlignment {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

inline constexpr int kDefaultFontSize = 40;  // pixels at the reference resolution

class Text : public Graphic {
public:
    static constexpr const char* kTypeName = "Text";

    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    int FontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size; }
    TextAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TextAlignment a) { m_alignment = a; }
    const std::string& FontPath() const { return m_font.path; }
    // A dark rim round the glyphs keeps a label readable over a busy picture; transparent: none.
    Rgba OutlineColor() const { return m_outline; }
    void SetOutlineColor(Rgba c) { m_outline = c; }

    void OnCreated() override;

    template <typename V>
    void Visit(V& v) {
        VisitGraphic(v);
        v.Field("m_text", m_text);
        v.Field("m_font", m_font);
        v.Field("m_fontSize", m_fontSize);
        v.Field("m_alignment", m_alignment);
        v.Field("m_outline", m_outline);
    }

private:
    std::string m_text;
    AssetPath m_font;
    int m_fontSize = kDefaultFontSize;
    TextAlignment m_alignment = TextAlignment::UpperLeft;
    Rgba m_outline{0, 0, 0, 0};
};

}  // namespace vb
