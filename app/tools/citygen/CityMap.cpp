/*
 * Turns the generated scene JSON into a flat picture of the city. A Collector indexes the
 * templates, then walks the object tree, carrying position, quarter turns and scale down to each
 * child, and records one Placed per voxel model it can load. RenderCityMap turns those models into
 * world cells, finds their extent, sorts them far to near and paints them over a ground colour, so
 * nearer cells overwrite hidden ones. The Placed entries point into the Collector's model cache,
 * so the Collector has to outlive their use. PngBytes encodes the finished image separately.
 */
#include "CityMap.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "Palette.h"
#include "math/Math.h"
#include "vox/VoxReader.h"

namespace vb::citygen {
namespace {

constexpr float kMapCell = 0.5f;  // units per map cell: the city's voxel size
constexpr int kPixels = 2;        // pixels per cell across; each cell shows a top and a front row
constexpr uint32_t kGround = 0x86c96f;

struct Placed {
    Vec3 origin;  // world position of the model's first cell
    int yaw = 0;  // quarter turns
    float scale = 1;
    // Borrowed from Collector::m_models; valid as long as that Collector lives.
    const VoxModel* model = nullptr;
    float voxSize = 0.5f;
};

class Collector {
public:
    explicit Collector(const Output& out) : m_out(out) {
        for (const auto& [path, bytes] : out.Files()) {
            // rfind with start 0 can match only at the front, so this is a plain prefix test.
            if (path.rfind("templates/", 0) != 0) continue;
            const OJson f = OJson::parse(bytes.begin(), bytes.end());
            for (const auto& [name, t] : f["templates"].items()) m_templates[name] = t;
        }
    }

    // An inactive object drops its whole subtree. An object with a known template contributes the
    // template's components and children first, then its own, both placed by the object's
    // transform; the template's own top-level position, rotation and scale are not read.
    void Walk(const OJson& o, Vec3 parentPos, int parentYaw, float parentScale) {
        if (!o.value("active", true)) return;
        const OJson* tpl = nullptr;
        if (o.contains("template")) {
            // References carry one leading character that the map's keys lack. An unknown name is
            // no error: the object is walked with just its own parts.
            auto it = m_templates.find(o["template"].get<std::string>().substr(1));
            if (it != m_templates.end()) tpl = &it->second;
        }
        Vec3 local(0);
        if (o.contains("position"))
            local = Vec3(o["position"][0].get<float>(), o["position"][1].get<float>(),
                         o["position"][2].get<float>());
        // Turns add up down the tree and may leave 0..3, or go negative; Turn and the renderer
        // wrap them. An angle of 270 gives 3.
        const int yaw =
            parentYaw + (o.contains("rotation")
                             ? static_cast<int>(std::lround(o["rotation"][1].get<float>() / 90.0f))
                             : 0);
        const float scale = parentScale * (o.contains("scale") ? o["scale"][0].get<float>() : 1.0f);
        // The offset lives in the parent's space, so it takes the parent's scale and turn, not the
        // object's own. With a parent at (10, 0, 0), yaw 1 and scale 1, a local (0, 0, 2) lands at
        // (12, 0, 0).
        const Vec3 pos = parentPos + Turn(local * parentScale, parentYaw);
        // Set from both sources before the children are visited, because it decides which of them
        // are walked.
        bool upgradable = false;
        for (const OJson* src : {tpl, &o}) {
            if (!src) continue;
            for (const OJson& c : src->value("components", OJson::array())) {
                if (c["type"] == "UpgradableBuilding") upgradable = true;
                if (c["type"] == "VoxLoader") Add(c, pos, yaw, scale, src == &o && !tpl);
            }
        }
        // Counts across template and own children together. Only children with components are
        // counted as variants; the others are walked regardless.
        int child = 0;
        for (const OJson* src : {tpl, &o}) {
            if (!src) continue;
            for (const OJson& ch : src->value("children", OJson::array())) {
                // Of an upgradable building only the variant the crew builds stands.
                if (upgradable && ch.contains("components") && child++ > 0) continue;
                Walk(ch, pos, yaw, scale);
            }
        }
    }

    std::vector<Placed> placed;

private:
    static Vec3 Turn(Vec3 v, int yaw) {
        // The remainder of a negative number is negative in C++, hence the second wrap: -1 becomes
        // 3 turns, and 5 becomes 1.
        for (int k = ((yaw % 4) + 4) % 4; k > 0; --k) v = Vec3(v.z, v.y, -v.x);  // +90 degrees: +z goes to +x
        return v;
    }

    void Add(const OJson& loader, Vec3 pos, int yaw, float scale, bool building) {
        const std::string file = loader.value("m_fileName", std::string());
        const float s = loader.value("m_voxSize", 0.5f);
        auto m = Model(file);
        if (!m) return;
        Placed p;
        p.model = m;
        p.voxSize = s;
        p.yaw = yaw;
        p.scale = scale;
        if (building) {
            // A loader centres its box on the object, half a cell towards +x and +z.
            const Vec3 n(static_cast<float>(m->sizeX - 1), 0, static_cast<float>(m->sizeY - 1));
            // For 28 cells of 0.5 the shift is -27 * 0.5 / 2 = -6.75, so an unturned box at scale
            // 1 spans -6.75 to 7.25. The model's y size is used for z because voxel files have z
            // up.
            pos += Vec3(-n.x * s / 2, 0, -n.z * s / 2);
        }
        p.origin = pos;
        placed.push_back(p);
    }

    // Loads a model once per file name. A missing, unreadable or empty file is cached as an empty
    // model, so it is not parsed again, and comes back as nullptr. Map nodes do not move on
    // insertion, so pointers handed out earlier stay valid.
    const VoxModel* Model(const std::string& file) {
        auto it = m_models.find(file);
        if (it == m_models.end()) {
            VoxModel model;
            if (auto bytes = m_out.Files().find(file); bytes != m_out.Files().end()) {
                VoxError error;
                if (auto f = ReadVox(bytes->second, error); f && !f->models.empty()) model = f->models[0];
            }
            it = m_models.emplace(file, std::move(model)).first;
        }
        return it->second.voxels.empty() ? nullptr : &it->second;
    }

    // Held by reference: the Output must outlive the Collector.
    const Output& m_out;
    std::map<std::string, OJson> m_templates;
    std::map<std::string, VoxModel> m_models;
};

uint32_t Shade(uint32_t rgb, float f) {
    const auto ch = [&](int shift) {
        return static_cast<uint32_t>(std::clamp(static_cast<float>((rgb >> shift) & 0xff) * f, 0.0f, 255.0f))
               << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

}  // namespace

CityImage RenderCityMap(const Output& out) {
    Collector col(out);
    const auto& scene = out.Files().at("scenes/city.json");
    const OJson j = OJson::parse(scene.begin(), scene.end());
    for (const OJson& o : j["objects"]) col.Walk(o, Vec3(0), 0, 1);

    // Every voxel as a world cell (x, y, z) of kMapCell units, with its colour.
    struct Vox {
        int x, y, z;
        uint32_t rgb;
    };
    std::vector<Vox> cells;
    const VoxPalette& pal = CityPalette();
    // Start values beyond any expected cell, so the first voxel replaces them. V is the picture's
    // vertical axis, growing downwards.
    int minX = 1 << 30, maxX = -(1 << 30), minV = 1 << 30, maxV = -(1 << 30);
    for (const Placed& p : col.placed) {
        const float cell = p.voxSize * p.scale;
        // The 0.99 leaves room for float rounding, so a model at exactly 0.5 units per cell is
        // kept.
        if (cell < kMapCell * 0.99f || p.scale > 1.01f)
            continue;  // people and lamps are too fine; the grass is the ground
        for (const VoxVoxel& v : p.model->voxels) {
            // Sampling at the voxel's centre keeps the floor below away from cell edges after
            // turning. File z becomes world y, and file y becomes world z.
            Vec3 local(static_cast<float>(v.x) + 0.5f, static_cast<float>(v.z) + 0.5f,
                       static_cast<float>(v.y) + 0.5f);
            local *= cell;
            for (int k = ((p.yaw % 4) + 4) % 4; k > 0; --k) local = Vec3(local.z, local.y, -local.x);
            const Vec3 w = p.origin + local;
            Vox c{static_cast<int>(std::floor(w.x / kMapCell)),
                  static_cast<int>(std::floor((w.y + 0.01f) / kMapCell)),
                  static_cast<int>(std::floor(w.z / kMapCell)), pal.Color(v.color) & 0xffffff};
            // Swaps the lowest and third bytes, since put and Shade expect red on top: 0x0000ff
            // becomes 0xff0000.
            c.rgb = ((c.rgb & 0xff) << 16) | (c.rgb & 0xff00) | ((c.rgb >> 16) & 0xff);
            cells.push_back(c);
            minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
            // Height and distance north both move a cell up the picture: z 3, y 2 gives -5.
            const int v0 = -(c.z + c.y);
            minV = std::min(minV, v0), maxV = std::max(maxV, v0);
        }
    }
    CityImage img;
    if (cells.empty()) return img;
    constexpr int kBorder = 20;
    img.width = (maxX - minX + 1) * kPixels + 2 * kBorder;
    img.height = (maxV - minV + 2) * kPixels + 2 * kBorder;
    // Filling with 255 also sets alpha; put writes three channels and leaves it opaque.
    img.rgba.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4, 255);
    auto put = [&](int px, int py, uint32_t rgb) {
        if (px < 0 || py < 0 || px >= img.width || py >= img.height) return;
        uint8_t* d =
            &img.rgba[(static_cast<size_t>(py) * static_cast<size_t>(img.width) + static_cast<size_t>(px)) *
                      4];
        d[0] = static_cast<uint8_t>(rgb >> 16), d[1] = static_cast<uint8_t>(rgb >> 8),
        d[2] = static_cast<uint8_t>(rgb);
    };
    for (int py = 0; py < img.height; ++py)
        for (int px = 0; px < img.width; ++px) put(px, py, kGround);
    // Far to near: the camera looks north and down at 45 degrees, so depth is z - y.
    std::sort(cells.begin(), cells.end(), [](const Vox& a, const Vox& b) {
        // Cells with equal x and equal z + y share pixels, and the last one painted shows. For (z
        // 4, y 0) and (z 1, y 3) the depths are 4 and -2, so the higher, nearer cell is painted
        // second and hides the other.
        if (a.z - a.y != b.z - b.y) return a.z - a.y > b.z - b.y;
        return a.y < b.y;
    });
    for (const Vox& c : cells) {
        const int px = (c.x - minX) * kPixels + kBorder, py = (-(c.z + c.y) - minV) * kPixels + kBorder;
        for (int k = 0; k < kPixels; ++k) {
            put(px + k, py, Shade(c.rgb, 1.05f));      // the top
            put(px + k, py + 1, Shade(c.rgb, 0.78f));  // the south face
        }
    }
    return img;
}

// The callback appends, so the result is right whether the encoder delivers the data in one piece
// or several. The last argument is the row stride in bytes, four per pixel.
std::vector<uint8_t> PngBytes(const CityImage& image) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<std::vector<uint8_t>*>(ctx);
            o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, image.width, image.height, 4, image.rgba.data(), image.width * 4);
    return out;
}

}  // namespace vb::citygen
