#include <gtest/gtest.h>

#include <algorithm>

#include "assets/AssetStore.h"
#include "gfx/Font.h"
#include "log/Log.h"
#include "scene/World.h"

namespace vb {
namespace {

class FontTest : public ::testing::Test {
protected:
    World world;
    FontLibrary fonts;
    const Font& shipped = fonts.Get("", world.Service<AssetStore>());

    // The box around the glyphs.
    static Rect2 Extent(const std::vector<GlyphQuad>& g) {
        Rect2 r{g.front().min, g.front().max};
        for (const GlyphQuad& q : g) r = {glm::min(r.min, q.min), glm::max(r.max, q.max)};
        return r;
    }
};

TEST_F(FontTest, TheShippedFontIsATrueTypeAtlas) {
    ASSERT_FALSE(shipped.IsBuiltIn());
    ASSERT_TRUE(shipped.Atlas());
    // Its white block is opaque white, the empty atlas transparent.
    const Texture& atlas = *shipped.Atlas();
    const Vec2 w = shipped.WhiteUv() * Vec2(atlas.Width(), atlas.Height());
    EXPECT_EQ(atlas.GetPixel(static_cast<int>(w.x), static_cast<int>(w.y)).a, 1.0f);
    EXPECT_EQ(atlas.GetPixel(atlas.Width() - 1, 0).a, 0.0f);
}

TEST_F(FontTest, AlignmentPlacesTheTextInItsBox) {
    const Rect2 box{{0, 0}, {400, 100}};
    struct Case {
        TextAlignment alignment;
        int column, row;  // 0 left / bottom, 1 centre, 2 right / top
    };
    const Case cases[] = {{TextAlignment::UpperLeft, 0, 2},  {TextAlignment::MiddleCenter, 1, 1},
                          {TextAlignment::LowerRight, 2, 0}, {TextAlignment::UpperRight, 2, 2},
                          {TextAlignment::MiddleLeft, 0, 1}, {TextAlignment::LowerCenter, 1, 0}};
    for (const Case& c : cases) {
        std::vector<GlyphQuad> g;
        shipped.Layout("Hello", 40, box, c.alignment, g);
        ASSERT_EQ(g.size(), 5u);
        const Rect2 r = Extent(g);
        SCOPED_TRACE(static_cast<int>(c.alignment));
        // The glyphs' left edge, centre or right edge sits at the box's; likewise bottom, middle, top, up to
        // the room the font keeps above and below its letters.
        const float x = c.column == 0 ? r.min.x : c.column == 1 ? r.Center().x : r.max.x;
        const float y = c.row == 0 ? r.min.y : c.row == 1 ? r.Center().y : r.max.y;
        EXPECT_NEAR(x, static_cast<float>(c.column) * 200.0f, 6);
        EXPECT_NEAR(y, static_cast<float>(c.row) * 50.0f, 12);
    }
}

TEST_F(FontTest, LongTextWrapsAtTheBoxWidthAndNewlinesBreak) {
    const float size = 40;
    const Rect2 box{{0, 0}, {shipped.LineWidth("word word", size) + 1, 400}};
    std::vector<GlyphQuad> g;
    shipped.Layout("word word word word\nx", size, box, TextAlignment::UpperLeft, g);
    std::vector<float> rows;
    for (const GlyphQuad& q : g)
        if (std::none_of(rows.begin(), rows.end(), [&](float y) { return std::abs(y - q.min.y) < 15; }))
            rows.push_back(q.min.y);
    EXPECT_EQ(rows.size(), 3u);  // "word word" / "word word" / "x"
    EXPECT_EQ(g.size(), 17u);    // spaces draw nothing
    for (const GlyphQuad& q : g) EXPECT_LE(q.max.x, box.max.x + 1);
    // A single word wider than the box is not split.
    g.clear();
    shipped.Layout("Supercalifragilistic", size, {{0, 0}, {10, 100}}, TextAlignment::UpperLeft, g);
    EXPECT_EQ(g.size(), 20u);
}

TEST_F(FontTest, UnknownCharactersAndBrokenBytesShowAsReplacements) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), U"a\u00e9\u20ac");
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "b\xC3"),
              U"\ufffd"
              "b\ufffd");
    std::vector<GlyphQuad> g;
    shipped.Layout("\xE4\xB8\xAD", 40, {{0, 0}, {100, 100}}, TextAlignment::UpperLeft, g);  // a CJK glyph
    EXPECT_EQ(g.size(), 1u);                                                                // drawn as '?'
    EXPECT_GT(shipped.LineWidth("\xE4\xB8\xAD", 40), 0);
}

TEST_F(FontTest, AMissingOrBrokenFontFallsBackToTheBuiltInOneOnce) {
    LogCapture log;
    EXPECT_TRUE(fonts.Get("fonts/none.ttf", world.Service<AssetStore>()).IsBuiltIn());
    EXPECT_TRUE(fonts.Get("fonts/none.ttf", world.Service<AssetStore>()).IsBuiltIn());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(Font::FromTrueType({1, 2, 3}, "junk"), nullptr);
    EXPECT_EQ(Font::FromTrueType(std::vector<uint8_t>(64, 0), "zeros"), nullptr);

    const auto builtIn = Font::BuiltIn();
    std::vector<GlyphQuad> g;
    builtIn->Layout("Hi \xC3\xA9", 20, {{0, 0}, {200, 40}}, TextAlignment::MiddleCenter, g);
    EXPECT_GE(g.size(), 4u);  // strokes of 'H', 'i' and the '?' for the accented letter
    EXPECT_NEAR(Extent(g).Center().x, 100, 4);
}

}  // namespace
}  // namespace vb
