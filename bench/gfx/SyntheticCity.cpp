/*
 * Builds a repeatable benchmark scene from one seed and then animates and frames it.
 * BuildSyntheticCity passes a single random generator through the palette and then the buildings,
 * so an extra draw anywhere changes what comes after it. Voxel grids become meshes, meshes become
 * scene objects, and the returned SyntheticCity keeps raw pointers to the movers and the camera,
 * usable only while the World keeps those objects. MoveTraffic and the two framing functions work
 * on that struct, so the build must come first.
 */
#include "SyntheticCity.h"

#include <algorithm>
#include <cmath>

#include "gfx/Renderer.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "render/Screen.h"
#include "scene/SceneObject.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "voxel/BrickGrid.h"
#include "voxel/MeshHandler.h"

namespace vb {

namespace {

constexpr float kVoxSize = 0.5f;  // scene units per voxel
constexpr float kBlock = 24.0f;   // scene units between building plots
constexpr int kColumns = 8;       // plots along x
constexpr float kStreetWidth = 6.0f;
constexpr int kBricksPerPart = 12;  // one delivery

// Takes three draws for each of the 256 texels, 768 in all, before the first building is drawn.
// Point filtering keeps neighbouring entries, which are unrelated colours, from blending.
std::shared_ptr<Material> Palette(Random& rng) {
    auto t = std::make_shared<Texture>(256, 1);
    for (int i = 0; i < 256; ++i)
        t->SetPixel(i, 0, Rgba{rng.Range(0.3f, 0.95f), rng.Range(0.3f, 0.9f), rng.Range(0.3f, 0.9f), 1});
    t->SetFilter(TextureFilter::Point);
    auto m = std::make_shared<Material>("palette");
    m->SetShader("voxel");
    m->SetMainTexture(t);
    return m;
}

std::shared_ptr<Material> Plain(Rgba c) {
    auto m = std::make_shared<Material>("plain");
    m->SetShader("voxel");
    m->SetColor(c);
    return m;
}

// Stretches a one-voxel cube into the box: a vertex at 0 lands on `lo`, one at 1 on `hi`. `hi`
// must exceed `lo` on each axis, or faces turn inside out or collapse. The bounds are recomputed
// because the vertices have moved.
std::shared_ptr<Mesh> Box(Vec3 lo, Vec3 hi) {
    BrickGrid g;
    g.Reset({1, 1, 1});
    g.Set(0, 0, 0, 1);
    auto mesh = MeshHandler::CreateSolidMesh(g, {0, 0, 0}, 1.0f);
    std::vector<Vec3> v = mesh->Vertices();
    for (Vec3& p : v) p = lo + p * (hi - lo);
    mesh->SetVertices(std::move(v));
    mesh->RecalculateBounds();
    return mesh;
}

// A building of roughly `voxels` cells: a tower of floors with window rows and a roof, so the greedy
// mesher meets what real models give it (colour changes on every face).
void FillBuilding(BrickGrid& g, Random& rng, int voxels) {
    // With height about 2.5 times the side, 2,000 voxels give side 9 and height 24, so 1,944
    // cells; integer division makes the size approximate.
    const int side = std::clamp(static_cast<int>(std::cbrt(voxels / 2.5)), 8, 30);
    const int height = std::max(4, voxels / (side * side));
    g.Reset({side, height, side});
    // The three ranges don't overlap, so wall, glass and band differ in every building.
    const int wall = rng.Range(1, 40), glass = rng.Range(41, 60), band = rng.Range(61, 80);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < side; ++x)
            for (int z = 0; z < side; ++z) {
                // Only the outer shell gets windows and bands; the inside is filled with wall
                // colour. Of each four layers, the first is plain wall, the next two carry glass
                // in every third column, and the last is a band.
                const bool edge = x == 0 || z == 0 || x == side - 1 || z == side - 1;
                int c = wall;
                if (edge && y % 4 == 3)
                    c = band;
                else if (edge && y % 4 != 0 && ((x + z) % 3 == 1))
                    c = glass;
                g.Set(x, y, z, static_cast<uint8_t>(c));
            }
}

SceneObject& Renderable(World& world, const char* name, SceneObject* parent, std::shared_ptr<Mesh> mesh,
                        std::shared_ptr<Material> material) {
    SceneObject& o = world.CreateObject(name, parent);
    o.AddComponent<MeshFilter>().SetMesh(std::move(mesh));
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return o;
}

void Hud(World& world) {
    SceneObject& ui = world.CreateObject("ui");
    ui.AddComponent<Canvas>();
    const auto label = [&](const char* text, Vec2 at, int size) {
        SceneObject& o = world.CreateObject("label", &ui);
        auto& rt = o.AddComponent<RectTransform>();
        // Anchored to the middle of the top edge, so negative y offsets hang down from it.
        rt.SetAnchors({0.5f, 1}, {0.5f, 1});
        rt.SetSizeDelta({500, 100});
        rt.SetAnchoredPosition(at);
        auto& t = o.AddComponent<Text>();
        t.SetText(text);
        t.SetFontSize(size);
        t.SetAlignment(TextAlignment::MiddleCenter);
    };
    const auto image = [&](Vec2 at, Vec2 size, Rgba c, float fill) {
        SceneObject& o = world.CreateObject("image", &ui);
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetAnchors({0.5f, 1}, {0.5f, 1});
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(at);
        auto& i = o.AddComponent<Image>();
        i.SetColor(c);
        i.SetType(ImageType::Filled);
        i.SetFillAmount(fill);
    };
    // The dark backing comes before the green bar so that the bar, 5 units smaller on each side
    // and half filled, is drawn over it.
    image({0, -170}, {700, 50}, {0.1f, 0.1f, 0.1f, 0.6f}, 1);
    image({0, -170}, {690, 40}, {0.3f, 0.85f, 0.3f, 1}, 0.5f);
    label("Building 31", {0, -90}, 70);
    label("12,345", {-300, -250}, 50);
    label("67", {300, -250}, 50);
    for (int i = 0; i < 3; ++i)
        image({-300.0f + 300.0f * static_cast<float>(i), -1700}, {220, 220}, {1, 0.8f, 0.2f, 1}, 1);
}

}  // namespace

SyntheticCity BuildSyntheticCity(World& world, Vec2 screen, uint64_t seed) {
    Screen::Get().SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    Random rng(seed);
    SyntheticCity city;
    auto palette = Palette(rng);
    // Rounds up to whole rows, counting the unfinished building: (60 + 1 + 7) / 8 = 8, which makes
    // the city 192 by 192 units.
    const int rows = (kCityBuildings + 1 + kColumns - 1) / kColumns;
    const Vec2 extent{kColumns * kBlock, static_cast<float>(rows) * kBlock};

    // Reaches four city widths past each side, from -768 to 960. Its top lies at y = 0, and the
    // streets rise 0.05 above it so the surfaces don't coincide.
    SceneObject& ground = Renderable(
        world, "ground", nullptr, Box({-4 * extent.x, -0.5f, -4 * extent.y}, {5 * extent.x, 0, 5 * extent.y}),
        Plain({0.36f, 0.52f, 0.3f, 1}));
    ground.SetTag(kGroundTag);
    SceneObject& streets = world.CreateObject("streets");
    auto asphalt = Plain({0.32f, 0.33f, 0.35f, 1});
    // One street more than there are columns, to close the far side. Street i covers x from 24i -
    // 6 to 24i, leaving 18 units for a plot; the widest building takes 10.
    for (int i = 0; i <= kColumns; ++i) {
        const float x = static_cast<float>(i) * kBlock - kStreetWidth;
        Renderable(world, "street", &streets, Box({x, 0, -kStreetWidth}, {x + kStreetWidth, 0.05f, extent.y}),
                   asphalt);
    }
    for (int j = 0; j <= rows; ++j) {
        const float z = static_cast<float>(j) * kBlock - kStreetWidth;
        Renderable(world, "street", &streets, Box({-kStreetWidth, 0, z}, {extent.x, 0.05f, z + kStreetWidth}),
                   asphalt);
    }

    // Runs one past kCityBuildings: the last index, 60, is the unfinished building, at column 4 of
    // row 7.
    for (int b = 0; b <= kCityBuildings; ++b) {
        const Vec3 plot{static_cast<float>(b % kColumns) * kBlock + 1, 0,
                        static_cast<float>(b / kColumns) * kBlock + 1};
        BrickGrid grid;
        FillBuilding(grid, rng, rng.Range(2000, 20001));
        SceneObject& building = world.CreateObject("building");
        building.SetPosition(plot);
        if (b < kCityBuildings) {
            city.voxels += static_cast<long long>(grid.CountFilled());
            Renderable(world, "solid", &building, MeshHandler::CreateSolidMesh(grid, {0, 0, 0}, kVoxSize),
                       palette);
            continue;
        }
        // The current building: the first kCityParts deliveries laid, bottom layer first.
        city.currentBuilding = plot;
        SceneObject& parts = world.CreateObject("MESH_PARTS", &building);
        std::vector<VoxUnit> bricks;
        const Vec3Int e = grid.Extent();
        // The limit of 4,800 bricks is tested per layer, so whole layers are collected. With side
        // 15, a layer has 225 bricks and 22 layers give 4,950; the surplus is not laid.
        for (int y = 0; y < e.y && bricks.size() < static_cast<size_t>(kCityParts * kBricksPerPart); ++y)
            for (int x = 0; x < e.x; ++x)
                for (int z = 0; z < e.z; ++z)
                    bricks.push_back({grid.At(x, y, z), (Vec3(x, y, z) + 0.5f) * kVoxSize});
        // A building with fewer bricks gets fewer parts, and a last group of under 12 is dropped.
        for (int p = 0; p < kCityParts && static_cast<size_t>(p + 1) * kBricksPerPart <= bricks.size(); ++p) {
            const std::span<const VoxUnit> part(bricks.data() + static_cast<size_t>(p) * kBricksPerPart,
                                                kBricksPerPart);
            Renderable(world, "mesh_", &parts, MeshHandler::CreateMesh(part, kVoxSize), palette);
            city.voxels += kBricksPerPart;
        }
    }

    auto paint = Plain({0.85f, 0.2f, 0.2f, 1});
    for (int i = 0; i < 40; ++i) {
        const bool car = i < 30;
        const Vec3 size = car ? Vec3(2, 1.5f, 4) : Vec3(0.6f, 1.8f, 0.6f);
        // The box is centred in x and z with its base at y = 0, so a mover's position is the point
        // where it touches the street.
        SceneObject& m = Renderable(world, car ? "car" : "worker", nullptr,
                                    Box(-size * Vec3(0.5f, 0, 0.5f), size * Vec3(0.5f, 1, 0.5f)), paint);
        city.movers.push_back(&m);
    }
    // Spreads the movers out, as they were created without a position.
    MoveTraffic(city, 0);

    SceneObject& sun = world.CreateObject("sun");
    sun.AddComponent<DirectionalLight>();
    sun.SetRotation(EulerDegrees({50, 30, 0}));
    city.camera = &world.CreateObject("camera");
    city.camera->SetTag(Camera::kMainCameraTag);
    city.camera->AddComponent<Camera>();
    Hud(world);
    // Needs city.camera, which is null until the camera object above is created.
    FrameWholeCity(city);
    return city;
}

// Positions depend on `t` alone, not on the previous call, so equal times give equal frames. Mover
// i keeps to the middle of street i % 8 and wraps at 180, inside the 192-unit street: at t = 0,
// mover 11 stands at x = 69, z = 187 - 180 = 7.
void MoveTraffic(SyntheticCity& city, float t) {
    for (size_t i = 0; i < city.movers.size(); ++i) {
        const float lane = static_cast<float>(i % kColumns) * kBlock - kStreetWidth * 0.5f;
        const float along = std::fmod(t * 8.0f + static_cast<float>(i) * 17.0f, 180.0f);
        city.movers[i]->SetPosition({lane, 0.05f, along});
    }
}

namespace {
// Stepping back along the view direction keeps `target` in the centre of the picture at any zoom.
void Frame(SyntheticCity& city, Vec3 target, float zoom) {
    // The game's rig: tilted 50 degrees down, the camera `zoom` units back along its view.
    const Quat tilt = EulerDegrees({50, 20, 0});
    city.camera->SetRotation(tilt);
    city.camera->SetPosition(target - (tilt * kVec3Forward) * zoom);
}
}  // namespace

// Aims at (96, 0, 96), the middle of the city. The 4 is half of the eight rows and does not follow
// kCityBuildings, so it must be changed along with the row count.
void FrameWholeCity(SyntheticCity& city) {
    Frame(city, {kColumns * kBlock * 0.5f, 0, 4 * kBlock}, 250);
}
void FrameCurrentBuilding(SyntheticCity& city) {
    // currentBuilding is the corner of the building, so the offset moves the aim in towards its
    // middle.
    Frame(city, city.currentBuilding + Vec3(6, 0, 6), 62);
}

}  // namespace vb
