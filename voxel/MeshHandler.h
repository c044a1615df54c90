#pragma once
// Meshes of buildings: the store of baked finished-form meshes ("Meshes/" + PathConvert(path) + "_mesh"),
// and the two mesh builders: brick batches (what grows delivery by delivery) and the merged finished form.
// Both colour through the material's 256 x 1 palette texture: every vertex of a palette index c has the
// texture coordinate ((c - 1) / 255, (c - 1) / 255).
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "math/Math.h"
#include "render/Mesh.h"
#include "voxel/BrickGrid.h"
#include "voxel/VoxUnit.h"

namespace vb {

class MeshHandler {
public:
    // The text after the last "/" with every "." made "_": "Vox/house_01.vox" -> "house_01_vox".
    static std::string PathConvert(std::string_view path);
    static std::string MeshAssetName(std::string_view name);  // "Meshes/house_01_vox_mesh"

    // The baked finished mesh of a model path; none for an empty name or when the game ships none.
    static std::shared_ptr<Mesh> LoadMesh(const std::string& name);
    // The game stores nothing (the bake tool writes baked meshes): always false.
    static bool SaveMesh(const std::string& /*name*/, const std::shared_ptr<Mesh>& /*mesh*/) { return false; }
    static void ClearMesh(const std::string& /*name*/) {}

    // A brick batch: consecutive bricks of one colour in one z row (same x and y, z steps of at most
    // 1.01 voxels) become one box of five faces (no bottom): 20 vertices and 30 indices per run, faces in
    // the order +z end, +x side, -z end, -x side, top. Nothing for an empty list.
    static std::shared_ptr<Mesh> CreateMesh(std::span<const VoxUnit> units, float voxSize);

    // The finished form: every face between a filled cell and an empty one (or the outside), with
    // coplanar faces of one palette index merged into rectangles. Grid cell c spans
    // [(origin + c) * voxSize, (origin + c + 1) * voxSize).
    static std::shared_ptr<Mesh> CreateSolidMesh(const BrickGrid& grid, const Vec3Int& origin, float voxSize);
};

// Texture coordinate of palette index c (both u and v): the texel of that index in the palette texture.
inline float PaletteCoord(int color) {
    return static_cast<float>(color - 1) / 255.0f;
}

}  // namespace vb
