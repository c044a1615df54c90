// The palette texture of the models of one palette: the palette in the first row, each entry
// kPaletteRepeat texels wide so that the texture coordinate (i - 1) / 255 of a brick of index i lands on
// its entry with point filtering; below it the pictures of the faces that show several colours, each
// with a border repeating its edge cells, so that a coordinate a hair outside a picture still finds the
// colour of the cell beside it. The height is a power of two: a picture's texture coordinates are then
// exact binary fractions.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

#include "app/tools/bake/Bake.h"
#include "gltf/GlbMesh.h"

namespace vb::bake {

namespace {

constexpr int kBorder = 1;  // texels around each picture
using Texel = glm::ivec2;

void Collect(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

// Texels as the texture holds them: row 0 is v = 0, the bottom of the picture file.
struct Canvas {
    int width = kPaletteTextureWidth, height = 1;
    std::vector<uint32_t> texels;  // RGBA in memory order

    void Set(int x, int y, uint32_t rgba) {
        texels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = rgba;
    }
    std::vector<uint8_t> Png() const {
        std::vector<uint8_t> bytes;
        bytes.reserve(texels.size() * 4);
        for (int y = height - 1; y >= 0; --y)  // the file stores the top row first
            for (int x = 0; x < width; ++x) {
                const uint32_t t =
                    texels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
                for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(t >> (8 * k)));
            }
        std::vector<uint8_t> png;
        stbi_write_png_to_func(Collect, &png, width, height, 4, bytes.data(), width * 4);
        return png;
    }
};

void PaletteRow(Canvas& c, const VoxPalette& palette) {
    for (int x = 0; x < c.width; ++x) c.Set(x, 0, palette.rgba[static_cast<size_t>(x / kPaletteRepeat)]);
}

// Where each distinct picture's first cell goes, shelf by shelf under the palette row (tallest first, so
// that the shelves waste little); the height the texture then needs.
int Place(const std::vector<const FacePictures::Picture*>& pictures, std::vector<Texel>& at) {
    std::vector<size_t> order(pictures.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return pictures[a]->height != pictures[b]->height ? pictures[a]->height > pictures[b]->height
                                                          : pictures[a]->width > pictures[b]->width;
    });
    at.assign(pictures.size(), Texel(0));
    int x = 0, y = 1, shelf = 0;
    for (size_t i : order) {
        const int w = pictures[i]->width + 2 * kBorder, h = pictures[i]->height + 2 * kBorder;
        if (x + w > kPaletteTextureWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        at[i] = {x + kBorder, y + kBorder};
        x += w;
        shelf = std::max(shelf, h);
    }
    return y + shelf;
}

}  // namespace

std::vector<uint8_t> PalettePng(const VoxPalette& palette) {
    Canvas c;
    c.texels.resize(static_cast<size_t>(c.width));
    PaletteRow(c, palette);
    return c.Png();
}

bool ShareTexture(const std::vector<BakedModel*>& models, std::string* error) {
    if (models.empty()) return true;
    const VoxPalette& palette = models.front()->palette;
    // The distinct pictures, in the order first seen.
    std::map<std::tuple<int, int, std::vector<uint8_t>>, size_t> index;
    std::vector<const FacePictures::Picture*> distinct;
    std::vector<std::vector<size_t>> slotOf(models.size());
    for (size_t m = 0; m < models.size(); ++m)
        for (const FacePictures::Picture& p : models[m]->pictures.pictures) {
            const auto [it, fresh] = index.emplace(std::tuple{p.width, p.height, p.colours}, distinct.size());
            if (fresh) distinct.push_back(&p);
            slotOf[m].push_back(it->second);
        }
    std::vector<Texel> at;
    const int used = Place(distinct, at);
    Canvas c;
    while (c.height < used) c.height *= 2;
    if (c.height > kMaxPaletteTextureHeight) {
        if (error)
            *error = "the face pictures of " + std::to_string(models.size()) + " models need " +
                     std::to_string(used) + " rows, more than the " +
                     std::to_string(kMaxPaletteTextureHeight) + " of the largest texture every phone shows";
        return false;
    }
    c.texels.assign(static_cast<size_t>(c.width) * static_cast<size_t>(c.height), 0);
    PaletteRow(c, palette);
    for (size_t i = 0; i < distinct.size(); ++i) {
        const FacePictures::Picture& p = *distinct[i];
        for (int y = -kBorder; y < p.height + kBorder; ++y)
            for (int x = -kBorder; x < p.width + kBorder; ++x) {
                const int cx = std::clamp(x, 0, p.width - 1), cy = std::clamp(y, 0, p.height - 1);
                const uint8_t colour = p.colours[static_cast<size_t>(cy) * static_cast<size_t>(p.width) +
                                                 static_cast<size_t>(cx)];
                c.Set(at[i].x + x, at[i].y + y, palette.Color(colour));
            }
    }
    const std::vector<uint8_t> png = c.Png();
    const Vec2 size(static_cast<float>(c.width), static_cast<float>(c.height));
    for (size_t m = 0; m < models.size(); ++m) {
        BakedModel& b = *models[m];
        Mesh placed = *b.mesh;
        std::vector<Vec2> uvs = placed.UVs();
        for (const FacePictures::Use& use : b.pictures.uses) {
            const Vec2 corner(at[slotOf[m][use.picture]]);
            for (uint32_t k = 0; k < 4; ++k)
                uvs[use.firstVertex + k] = (corner + uvs[use.firstVertex + k]) / size;
        }
        placed.SetUVs(std::move(uvs));
        auto glb = WriteGlbMesh(placed, b.name, {}, error);
        if (!glb) return false;
        b.glb = std::move(*glb);
        b.palettePng = png;
    }
    return true;
}

}  // namespace vb::bake
