#pragma once
// A small scene to draw: a camera tagged "MainCamera" looking over a plain ground at a coloured block
// with the palette material, a sun, and a canvas with a text label; and the checks that tell whether a
// picture of it shows what it should.
#include <memory>
#include <string>

#include "math/Math.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/Texture.h"
#include "scene/World.h"
#include "ui/UiGeometry.h"

namespace vb {

class Camera;
class SceneObject;

inline constexpr int kWallColor = 5;  // palette indices of the block
inline constexpr int kRoofColor = 9;
inline const Rgba kWallRgba = Rgba::FromBytes(210, 40, 35);
inline const Rgba kRoofRgba = Rgba::FromBytes(240, 200, 40);

// A 256 x 1 palette with the two colours of the block (everything else grey), and its material.
std::shared_ptr<Material> MakePaletteMaterial();
// An axis-aligned box from `min` to `max` with walls of one palette index and a roof of another.
std::shared_ptr<Mesh> MakeBlockMesh(Vec3 min, Vec3 max, int wall = kWallColor, int roof = kRoofColor);

struct GfxScene {
    SceneObject* camera = nullptr;
    SceneObject* block = nullptr;
    SceneObject* label = nullptr;
    Vec3 blockCentre{0};
    std::string labelText = "Building 1";
};

// Builds the scene in the current World for a screen of `size` pixels.
GfxScene BuildGfxScene(World& world, Vec2 size);
// Turns the camera to look up into the empty sky.
void LookAway(GfxScene& scene);

struct FrameCheck {
    bool skyOnTop = false;
    bool groundBelow = false;
    bool blockVisible = false;  // wall colours around the block's projected centre
    bool textVisible = false;   // light text pixels inside the label
    bool All() const { return skyOnTop && groundBelow && blockVisible && textVisible; }
};
FrameCheck CheckFrame(const Texture& frame, const GfxScene& scene);

}  // namespace vb
