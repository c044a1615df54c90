// The palette texture of a model: 256 x 1 RGBA, texel i the colour of palette index i + 1, so that the
// texture coordinate (i - 1) / 255 of a brick of index i lands on its own texel with point filtering.
#include <stb/stb_image_write.h>

#include "app/tools/bake/Bake.h"

namespace vb::bake {

namespace {
constexpr int kPaletteWidth = 256;  // texels: indices 1..255, and the entry that belongs to no index

void Collect(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
}  // namespace

std::vector<uint8_t> PalettePng(const VoxPalette& palette) {
    std::vector<uint8_t> rgba;
    rgba.reserve(kPaletteWidth * 4);
    for (uint32_t c : palette.rgba)
        for (int shift = 0; shift < 32; shift += 8) rgba.push_back(static_cast<uint8_t>(c >> shift));
    std::vector<uint8_t> png;
    stbi_write_png_to_func(Collect, &png, kPaletteWidth, 1, 4, rgba.data(), kPaletteWidth * 4);
    return png;
}

}  // namespace vb::bake
