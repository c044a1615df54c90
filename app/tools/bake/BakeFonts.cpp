// The glyph atlases of the shipped fonts, baked next to them so the game reads the glyphs instead of
// rasterising them at start.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>

#include "app/tools/bake/Bake.h"
#include "font/FontAtlas.h"

namespace vb::bake {

namespace fs = std::filesystem;

// Stops at the first font that fails; atlases written before it stay on disk, and a later run
// leaves them alone if their bytes are the same.
int BakeFonts(const fs::path& assets, std::ostream& out, std::ostream& err) {
    const fs::path folder = assets / kFontFolder;
    std::vector<fs::path> fonts;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file(ec) && e.path().extension() == ".ttf") fonts.push_back(e.path());
    // Directory order is unspecified; sorting makes the order of work, and so the first font
    // reported as bad, the same on every run.
    std::sort(fonts.begin(), fonts.end());
    for (const fs::path& file : fonts) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        const std::optional<FontAtlas> atlas = RasteriseFontAtlas(bytes);
        // An atlas lacking some glyphs is refused like an unreadable font, and the message tells
        // the two apart.
        if (!atlas || !atlas->allFit) {
            err << "voxburg-bake: " << file.string()
                << (atlas ? ": some glyphs do not fit the atlas\n" : ": not a usable TrueType font\n");
            return 1;
        }
        std::string error;
        // The atlas path is derived from the font's path relative to the asset folder, then placed
        // under that folder.
        const fs::path baked = assets / BakedAtlasPath((fs::path(kFontFolder) / file.filename()).string());
        if (!WriteIfChanged(baked, EncodeFontAtlas(*atlas, bytes), &error)) {
            err << "voxburg-bake: " << error << "\n";
            return 1;
        }
    }
    out << "baked the glyph atlases of " << fonts.size() << " fonts\n";
    return 0;
}

}  // namespace vb::bake
