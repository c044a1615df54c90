// The baked glyph atlases: the shipped fonts start from theirs, and an atlas that is missing, made for
// another font or damaged is rasterised instead, with one warning and the same glyphs on screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "assets/AssetStore.h"
#include "font/FontAtlas.h"
#include "gfx/Font.h"
#include "log/Log.h"
#include "scene/World.h"

namespace vb {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRegular = "fonts/DejaVuSans.ttf";
constexpr const char* kBold = "fonts/DejaVuSans-Bold.ttf";

// An ofstream does not create folders, so they are made first. The stream is a temporary that
// closes at the end of its statement, so the file is complete on return. No bytes still make a
// file, an empty one.
void WriteFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Where the glyphs of a line of Latin and Cyrillic land and what they sample.
std::vector<GlyphQuad> Glyphs(const Font& font) {
    // The two escaped bytes are the UTF-8 form of the Cyrillic letter U+0416.
    std::vector<GlyphQuad> g;
    font.Layout("Ab \xD0\x96", 40, {{0, 0}, {400, 100}}, TextAlignment::MiddleCenter, g);
    return g;
}

// Compares floats exactly and in order: both lists come from the same layout call, so a difference
// means other glyph metrics or another place in the atlas.
bool SameGlyphs(const std::vector<GlyphQuad>& a, const std::vector<GlyphQuad>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].min != b[i].min || a[i].max != b[i].max || a[i].uvMin != b[i].uvMin ||
            a[i].uvMax != b[i].uvMax)
            return false;
    return true;
}

TEST(FontAtlas, TheShippedFontsStartFromTheirBakedAtlasesAsTheBakeWritesThemToday) {
    World world;
    const AssetStore& assets = world.Service<AssetStore>();
    for (const char* path : {kRegular, kBold}) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> font = assets.Read(path);
        const std::optional<FontAtlas> fresh = RasteriseFontAtlas(font);
        ASSERT_TRUE(fresh && fresh->allFit);
        // EXPECT_TRUE on == keeps the bytes of the atlas out of the failure message.
        EXPECT_TRUE(assets.Read(BakedAtlasPath(path)) == EncodeFontAtlas(*fresh, font))
            << "the committed atlas is stale: run voxburg-bake fonts";
        LogCapture log;
        FontLibrary fonts;
        EXPECT_FALSE(fonts.Get(path, assets).IsBuiltIn());
        // The silence is what tells a baked atlas from a rasterised one, as the fallback shows the
        // same glyphs but warns.
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
}

TEST(FontAtlas, AnAtlasThatDoesNotFitItsFontIsRasterisedWithOneWarningAndTheSameGlyphs) {
    World world;
    const AssetStore& shippedAssets = world.Service<AssetStore>();
    FontLibrary shippedFonts;
    const Font& shipped = shippedFonts.Get(kRegular, shippedAssets);
    const std::vector<uint8_t> font = shippedAssets.Read(kRegular);
    const std::vector<uint8_t> baked = shippedAssets.Read(BakedAtlasPath(kRegular));
    // Guards the arithmetic below: size() - 7 would wrap around on an empty vector.
    ASSERT_FALSE(baked.empty());

    std::vector<uint8_t> flipped = baked;  // one glyph pixel changed, as a bad disk might
    // Flipping a bit changes the byte whatever its value was, and the file keeps its length, so
    // only a check of the content can notice.
    flipped[flipped.size() - 7] ^= 0x40;
    struct Case {
        const char* name;
        std::optional<std::vector<uint8_t>> atlas;  // nothing: no file at all
        const char* why;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "it is missing"},
        {"another font's", shippedAssets.Read(BakedAtlasPath(kBold)), "made from another font"},
        {"one pixel damaged", flipped, "it is damaged"},
        {"cut short", std::vector<uint8_t>(baked.begin(), baked.begin() + 1000), "it is damaged"},
        {"not an atlas", std::vector<uint8_t>(64, 7), "not a baked atlas"},
        {"empty", std::vector<uint8_t>(), "not a baked atlas"},
    };
    // The process id keeps test programs that run at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("voxburg_font_atlas_" + std::to_string(getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the atlas of the case before would still lie there, and a missing one would
        // not be missing.
        fs::remove_all(root);
        WriteFile(root / kRegular, font);
        // A nullopt writes no file, an empty vector a file of zero bytes, and the two are told
        // apart in the warning.
        if (c.atlas) WriteFile(root / BakedAtlasPath(kRegular), *c.atlas);
        AssetStore assets;
        assets.SetRoot(root);
        LogCapture log;
        // A library warns once about a font and then stays quiet, so a case needs its own to see
        // its own warning.
        FontLibrary fonts;
        const Font& f = fonts.Get(kRegular, assets);
        fonts.Get(kRegular, assets);  // the second label with this font is told nothing new
        ASSERT_FALSE(f.IsBuiltIn());
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(c.why));
        EXPECT_TRUE(SameGlyphs(Glyphs(f), Glyphs(shipped)));
        // Quads only say where to sample. A damaged pixel that was accepted would leave them
        // equal, so the pixels are compared too.
        EXPECT_TRUE(f.Atlas()->Pixels() == shipped.Atlas()->Pixels());
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace vb
