// The contact sheet of `preview`: every model drawn as isometric boxes on a CPU, one tile per model with
// its name below, so the art can be judged without the game. The viewer looks from +x, +y, +z, so each
// voxel shows its top, +x and +z faces; voxels are painted far to near (ascending x + y + z), which is
// exact for unit cubes on a grid.
#include <stb/stb_easy_font.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <ostream>

#include "app/tools/bake/Bake.h"
#include "app/tools/bake/BakeSceneFile.h"
#include "assets/AssetStore.h"

namespace vb::bake {

namespace {

constexpr int kTile = 256;        // pixels per model tile (square drawing area)
constexpr int kLabelHeight = 14;  // pixels below each drawing for its name
constexpr int kMargin = 8;        // pixels of empty border inside a tile
constexpr float kCos30 = 0.8660254f;
constexpr std::array<uint8_t, 3> kBackground = {236, 236, 232};
constexpr std::array<uint8_t, 3> kTileBorder = {200, 200, 196};
constexpr std::array<uint8_t, 4> kLabelColor = {40, 40, 40, 255};
// Light from above and the front left: tops are brightest, +z faces darkest.
constexpr float kShadeTop = 1.0f, kShadeX = 0.80f, kShadeZ = 0.62f;
constexpr float kEdgeShade = 0.82f;      // brick outlines, so single voxels can be told apart
constexpr float kMinEdgeScale = 4.0f;    // pixels per voxel below which outlines would be all there is
constexpr size_t kFontBuffer = 1 << 16;  // bytes of quads for one label

struct Canvas {
    Image& img;
    void Put(int x, int y, std::array<uint8_t, 3> c) {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
        uint8_t* p = img.rgba.data() +
                     (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
        p[3] = 255;
    }
    void Fill(int x0, int y0, int x1, int y1, std::array<uint8_t, 3> c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Put(x, y, c);
    }
};

struct Vec2f {
    float x, y;
};

// Fills the parallelogram p0 + u e1 + v e2 (0 <= u, v < 1) by pixel centres.
void FillFace(Canvas& canvas, Vec2f p0, Vec2f e1, Vec2f e2, std::array<uint8_t, 3> color, float scale) {
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (std::fabs(det) < 1e-9f) return;
    const float xs[4] = {p0.x, p0.x + e1.x, p0.x + e1.x + e2.x, p0.x + e2.x};
    const float ys[4] = {p0.y, p0.y + e1.y, p0.y + e1.y + e2.y, p0.y + e2.y};
    const int x0 = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
    const int x1 = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4)));
    const int y0 = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
    const int y1 = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)));
    std::array<uint8_t, 3> edge;
    for (int k = 0; k < 3; ++k)
        edge[static_cast<size_t>(k)] = static_cast<uint8_t>(color[static_cast<size_t>(k)] * kEdgeShade);
    const bool outline = scale >= kMinEdgeScale;
    const float inset = outline ? 1.0f / scale : 0;  // one pixel, in face units
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - p0.x, dy = static_cast<float>(y) + 0.5f - p0.y;
            const float u = (dx * e2.y - dy * e2.x) / det, v = (e1.x * dy - e1.y * dx) / det;
            if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
            const bool onEdge = outline && (u < inset || v < inset || u > 1 - inset || v > 1 - inset);
            canvas.Put(x, y, onEdge ? edge : color);
        }
}

std::array<uint8_t, 3> Shade(uint32_t rgba, float f) {
    return {static_cast<uint8_t>(static_cast<float>(rgba & 0xff) * f),
            static_cast<uint8_t>(static_cast<float>((rgba >> 8) & 0xff) * f),
            static_cast<uint8_t>(static_cast<float>((rgba >> 16) & 0xff) * f)};
}

void DrawModel(Canvas& canvas, const LoadedModel& m, int left, int top) {
    const BrickGrid& g = m.grid;
    const Vec3Int e = g.Extent();
    const float w = static_cast<float>(e.x + e.z) * kCos30,
                h = static_cast<float>(e.y) + static_cast<float>(e.x + e.z) / 2;
    const float room = static_cast<float>(kTile - 2 * kMargin);
    const float scale = std::min(room / w, room / h);
    // Screen origin of the grid corner (0, 0, 0), the drawing centred in the tile.
    const float ox = static_cast<float>(left) + static_cast<float>(kTile) / 2 +
                     (static_cast<float>(e.z - e.x) * kCos30 / 2) * scale;
    const float oy = static_cast<float>(top) + static_cast<float>(kTile) / 2 -
                     (static_cast<float>(e.x + e.z) / 2 - static_cast<float>(e.y)) / 2 * scale;
    auto project = [&](float x, float y, float z) {
        return Vec2f{ox + (x - z) * kCos30 * scale, oy + ((x + z) / 2 - y) * scale};
    };
    auto filled = [&](int x, int y, int z) { return g.Contains(x, y, z) && g.At(x, y, z) != 0; };
    // Cells with a face the viewer can see, bucketed by x + y + z (far to near).
    std::vector<std::vector<size_t>> buckets(static_cast<size_t>(e.x + e.y + e.z));
    for (size_t i = g.NextFilled(0, g.CellCount()); i < g.CellCount();
         i = g.NextFilled(i + 1, g.CellCount())) {
        const Vec3Int c = g.CellOf(i);
        if (filled(c.x + 1, c.y, c.z) && filled(c.x, c.y + 1, c.z) && filled(c.x, c.y, c.z + 1)) continue;
        buckets[static_cast<size_t>(c.x + c.y + c.z)].push_back(i);
    }
    for (const auto& bucket : buckets)
        for (size_t i : bucket) {
            const Vec3Int c = g.CellOf(i);
            const uint32_t color = m.file.palette.Color(g.Cells()[i]);
            const float x = static_cast<float>(c.x), y = static_cast<float>(c.y), z = static_cast<float>(c.z);
            auto face = [&](Vec2f a, Vec2f b, Vec2f d, float shade) {
                FillFace(canvas, a, {b.x - a.x, b.y - a.y}, {d.x - a.x, d.y - a.y}, Shade(color, shade),
                         scale);
            };
            if (!filled(c.x, c.y + 1, c.z))
                face(project(x, y + 1, z), project(x + 1, y + 1, z), project(x, y + 1, z + 1), kShadeTop);
            if (!filled(c.x + 1, c.y, c.z))
                face(project(x + 1, y, z), project(x + 1, y + 1, z), project(x + 1, y, z + 1), kShadeX);
            if (!filled(c.x, c.y, c.z + 1))
                face(project(x, y, z + 1), project(x + 1, y, z + 1), project(x, y + 1, z + 1), kShadeZ);
        }
}

void DrawLabel(Canvas& canvas, std::string text, int left, int top) {
    // The label is cut to the tile's width.
    while (!text.empty() && stb_easy_font_width(text.data()) > kTile - 4) text.pop_back();
    std::vector<char> quads(kFontBuffer);
    unsigned char color[4] = {kLabelColor[0], kLabelColor[1], kLabelColor[2], kLabelColor[3]};
    const int n = stb_easy_font_print(static_cast<float>(left + 3), static_cast<float>(top + 3), text.data(),
                                      color, quads.data(), static_cast<int>(quads.size()));
    constexpr size_t kVertexBytes = 16;  // x, y, z as floats, then four colour bytes
    for (int q = 0; q < n; ++q) {
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        for (int k = 0; k < 4; ++k) {
            float xy[2];
            std::memcpy(xy,
                        quads.data() + (static_cast<size_t>(q) * 4 + static_cast<size_t>(k)) * kVertexBytes,
                        sizeof xy);
            for (int a = 0; a < 2; ++a) {
                lo[a] = std::min(lo[a], xy[a]);
                hi[a] = std::max(hi[a], xy[a]);
            }
        }
        canvas.Fill(static_cast<int>(lo[0]), static_cast<int>(lo[1]), static_cast<int>(hi[0]),
                    static_cast<int>(hi[1]), {kLabelColor[0], kLabelColor[1], kLabelColor[2]});
    }
}

void CollectPng(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

Image RenderContactSheet(const std::vector<const LoadedModel*>& models,
                         const std::vector<std::string>& labels) {
    const int n = std::max<int>(1, static_cast<int>(models.size()));
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int rows = (n + cols - 1) / cols;
    Image img;
    img.width = cols * kTile;
    img.height = rows * (kTile + kLabelHeight);
    img.rgba.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4, 255);
    Canvas canvas{img};
    canvas.Fill(0, 0, img.width, img.height, kBackground);
    for (size_t i = 0; i < models.size(); ++i) {
        const int left = static_cast<int>(i % static_cast<size_t>(cols)) * kTile;
        const int top = static_cast<int>(i / static_cast<size_t>(cols)) * (kTile + kLabelHeight);
        canvas.Fill(left, top, left + kTile, top + 1, kTileBorder);
        canvas.Fill(left, top, left + 1, top + kTile + kLabelHeight, kTileBorder);
        DrawModel(canvas, *models[i], left, top);
        DrawLabel(canvas, i < labels.size() ? labels[i] : std::string(), left, top + kTile);
    }
    return img;
}

int PreviewScene(const std::filesystem::path& png, const std::filesystem::path& sceneFile,
                 const Options& options, std::ostream& err) {
    std::string error;
    auto scene = ReadScene(sceneFile, &error);
    if (!scene) {
        err << "voxburg-bake: " << error << "\n";
        return 1;
    }
    std::vector<std::string> ignored;  // a model used at two voxel sizes still has one look
    const std::vector<SceneModel> models = CollectModels(FindBuildings(*scene), ignored);
    AssetStore assets;
    assets.SetRoot(options.assets);
    std::vector<LoadedModel> loaded;
    std::vector<std::string> labels;
    loaded.reserve(models.size());
    int status = 0;
    for (const SceneModel& m : models) {
        auto model = ReadModel(assets, m, &error);
        if (!model) {
            err << "voxburg-bake: " << error << "\n";
            status = 1;
            continue;
        }
        labels.push_back(m.fileName + " (" + std::to_string(model->bricks) + ")");
        loaded.push_back(std::move(*model));
    }
    std::vector<const LoadedModel*> pointers;
    for (const LoadedModel& m : loaded) pointers.push_back(&m);
    const Image img = RenderContactSheet(pointers, labels);
    std::vector<uint8_t> bytes;
    stbi_write_png_to_func(CollectPng, &bytes, img.width, img.height, 4, img.rgba.data(), img.width * 4);
    if (!WriteIfChanged(png, bytes, &error)) {
        err << "voxburg-bake: " << error << "\n";
        return 1;
    }
    return status;
}

}  // namespace vb::bake
