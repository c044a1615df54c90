/*
 * Builds a small scene and judges a picture of it by colour, in regions and with thresholds,
 * instead of pixel by pixel. BuildGfxScene returns pointers to objects that live in the world, and
 * CheckFrame uses them to find where the block and the label should be on the picture. Mesh,
 * palette and check hang together: the mesh's texture coordinates pick palette texels, and
 * CheckFrame looks for the red of the wall texel, so change them together.
 */
#include "GfxScene.h"

#include <algorithm>

#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "render/Screen.h"
#include "scene/SceneObject.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UiInput.h"

namespace vb {

namespace {

// Indices count from 1. Index 5 gives 4 / 255, which on 256 texels is 4.016 and so falls in texel
// 4, the one MakePaletteMaterial paints at kWallColor - 1. The same value serves as v, since the
// palette has a single row.
Vec2 PaletteUv(int index) {
    return Vec2(static_cast<float>(index - 1) / 255.0f);
}

// Outside coordinates take the nearest edge pixel. The texture must not be empty, as std::clamp
// needs an upper bound that is not below the lower.
Rgba Pixel(const Texture& t, int x, int y) {
    return t.GetPixel(std::clamp(x, 0, t.Width() - 1), std::clamp(y, 0, t.Height() - 1));
}

// Takes rows y0 up to but not including y1, which must lie inside the picture. No rows give black
// instead of a division by zero.
Rgba MeanOfRows(const Texture& t, int y0, int y1) {
    Rgba sum{0, 0, 0, 0};
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < t.Width(); ++x, ++n) {
            const Rgba p = t.GetPixel(x, y);
            sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b, 1};
        }
    const float k = n ? 1.0f / static_cast<float>(n) : 0.0f;
    return {sum.r * k, sum.g * k, sum.b * k, 1};
}

}  // namespace

std::shared_ptr<Material> MakePaletteMaterial() {
    auto palette = std::make_shared<Texture>(256, 1, Rgba{0.5f, 0.5f, 0.5f, 1});
    palette->SetPixel(kWallColor - 1, 0, kWallRgba);
    palette->SetPixel(kRoofColor - 1, 0, kRoofRgba);
    // The coordinates fall near the left edge of a texel, where linear filtering would mix in
    // almost half of its grey neighbour.
    palette->SetFilter(TextureFilter::Point);
    auto material = std::make_shared<Material>("palette");
    material->SetShader("voxel");
    material->SetMainTexture(palette);
    return material;
}

// Makes four walls and a roof but no underside. Faces share no vertices, because a corner needs
// another normal, and at the roof another colour, for each face it belongs to: 20 vertices and 30
// indices. `min` must not exceed `max`, or the faces turn inside out.
std::shared_ptr<Mesh> MakeBlockMesh(Vec3 min, Vec3 max, int wall, int roof) {
    std::vector<Vec3> p, n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;
    // The corners go round the face so that (b - a) x (c - a) points along the normal. Keep that
    // order when adding a face, or it will wind the other way from the rest.
    const auto face = [&](Vec3 normal, Vec3 a, Vec3 b, Vec3 c, Vec3 d, int color) {
        const auto base = static_cast<uint32_t>(p.size());
        p.insert(p.end(), {a, b, c, d});
        n.insert(n.end(), 4, normal);
        uv.insert(uv.end(), 4, PaletteUv(color));
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    const Vec3 l = min, h = max;
    face({0, 0, -1}, {l.x, l.y, l.z}, {l.x, h.y, l.z}, {h.x, h.y, l.z}, {h.x, l.y, l.z}, wall);
    face({0, 0, 1}, {h.x, l.y, h.z}, {h.x, h.y, h.z}, {l.x, h.y, h.z}, {l.x, l.y, h.z}, wall);
    face({-1, 0, 0}, {l.x, l.y, h.z}, {l.x, h.y, h.z}, {l.x, h.y, l.z}, {l.x, l.y, l.z}, wall);
    face({1, 0, 0}, {h.x, l.y, l.z}, {h.x, h.y, l.z}, {h.x, h.y, h.z}, {h.x, l.y, h.z}, wall);
    face({0, 1, 0}, {l.x, h.y, l.z}, {l.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, l.z}, roof);
    auto mesh = std::make_shared<Mesh>("block");
    mesh->SetVertices(std::move(p));
    mesh->SetNormals(std::move(n));
    mesh->SetUVs(std::move(uv));
    mesh->SetTriangles(std::move(idx));
    return mesh;
}

GfxScene BuildGfxScene(World& world, Vec2 size) {
    // CheckFrame looks up projected screen points as pixels of the picture, so this must be the
    // size at which the frames are drawn.
    Screen::Get().SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    GfxScene s;
    s.camera = &world.CreateObject("camera");
    s.camera->SetTag(Camera::kMainCameraTag);
    s.camera->AddComponent<Camera>();
    s.camera->SetPosition({0, 10, -30});
    s.camera->LookAt({0, 3, 0});

    SceneObject& sun = world.CreateObject("sun");
    sun.AddComponent<DirectionalLight>();
    sun.SetRotation(LookRotation(Vec3(0.3f, -0.8f, 0.5f)));

    s.block = &world.CreateObject("block");
    s.block->AddComponent<MeshFilter>().SetMesh(MakeBlockMesh({-3, 0, -3}, {3, 6, 3}));
    s.block->AddComponent<MeshRenderer>().SetSharedMaterial(MakePaletteMaterial());
    s.blockCentre = {0, 3, 0};

    SceneObject& ui = world.CreateObject("ui");
    ui.AddComponent<Canvas>();
    s.label = &world.CreateObject("label", &ui);
    auto& rt = s.label->AddComponent<RectTransform>();
    rt.SetAnchors({0.5f, 1}, {0.5f, 1});
    rt.SetPivot({0.5f, 1});
    rt.SetSizeDelta({800, 140});
    // Anchor and pivot are both at the top centre, so the label hangs 40 below the upper edge and
    // leaves the top rows to the sky.
    rt.SetAnchoredPosition({0, -40});
    auto& text = s.label->AddComponent<Text>();
    text.SetText(s.labelText);
    text.SetFontSize(90);
    text.SetAlignment(TextAlignment::MiddleCenter);
    text.SetColor({1, 1, 1, 1});
    return s;
}

void LookAway(GfxScene& scene) {
    // The small step forward keeps the view from pointing straight up, where the up axis could not
    // settle the camera's roll.
    scene.camera->LookAt(scene.camera->Position() + Vec3(0, 10, 2));
}

// Places come from the scene as it is now, so call this before moving anything after the draw. A
// picture under 16 pixels either way fails each check.
FrameCheck CheckFrame(const Texture& frame, const GfxScene& scene) {
    FrameCheck c;
    const int w = frame.Width(), h = frame.Height();
    if (w < 16 || h < 16) return c;
    // Rows are bottom first. The label starts below the top rows. The sky is a gradient, paler towards
    // the horizon: a plain background colour is not a sky.
    const Rgba top = MeanOfRows(frame, h - h / 100 - 1, h);
    // For a height of 480 this compares rows 475 to 479 with rows 358 to 361.
    const Rgba lower = MeanOfRows(frame, h * 3 / 4 - 2, h * 3 / 4 + 2);
    c.skyOnTop = top.b > 0.4f && top.b > top.r + 0.1f && lower.r > top.r + 0.03f;
    const Rgba bottom = MeanOfRows(frame, 0, h / 50 + 1);
    c.groundBelow = bottom.g > 0.3f && bottom.g > bottom.r && bottom.g > bottom.b;

    UiInput::Get().LayoutAll();
    const Camera* camera = scene.camera->GetComponent<Camera>();
    const Vec3 centre = camera->WorldToScreenPoint(scene.blockCentre);
    // A point behind the camera has no meaningful place on the picture, so the block then counts
    // as not visible.
    if (centre.z > 0) {
        int wall = 0;
        const int radius = std::max(4, w / 25);
        for (int y = static_cast<int>(centre.y) - radius; y <= static_cast<int>(centre.y) + radius; ++y)
            for (int x = static_cast<int>(centre.x) - radius; x <= static_cast<int>(centre.x) + radius; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const Rgba p = Pixel(frame, x, y);
                // Compares ratios, so that shading may darken the wall. Its red is over 5 times
                // its green, while the roof's 240 to 200 is only 1.2 and does not count.
                if (p.r > 0.3f && p.r > 1.8f * p.g && p.r > 1.8f * p.b) ++wall;
            }
        // With a width of 1000 the radius is 40, and more than 1600 of the 81 x 81 pixels must be
        // red.
        c.blockVisible = wall > radius * radius;  // a quarter of the window
    }

    const Rect2 r = scene.label->GetComponent<RectTransform>()->ScreenRect();
    int light = 0, all = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
        for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            const Rgba p = frame.GetPixel(x, y);
            ++all;
            // The darkest channel must be bright, which leaves out a strong blue or yellow. A
            // label wholly off the picture counts no pixels and fails.
            if (std::min({p.r, p.g, p.b}) > 0.85f) ++light;
        }
    // Letters, not a white box: some of the rectangle, far from all of it.
    c.textVisible = light > 30 && light < all / 2;
    return c;
}

}  // namespace vb
