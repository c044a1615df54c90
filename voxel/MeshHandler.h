#pragma once
// Meshes of buildings: the store of baked finished-form meshes ("Meshes/" + PathConvert(path) + "_mesh"),
// and the two mesh builders: brick batches (what grows delivery by delivery) and the merged finished form.
// Both colour through the material's palette texture: its first row holds the palette, 256 texels or a
// multiple of 256 with every entry repeated, and every vertex of a palette index c has the texture
// coordinate ((c - 1) / 255, 0), which point filtering turns into that entry. The bake tool puts pictures
// of many-coloured faces in the rows below (see FacePictures).
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "math/Math.h"
#include "render/Mesh.h"
#include "voxel/BrickGrid.h"
#include "voxel/VoxUnit.h"

namespace vb {

// Faces of a finished form that show more than one colour, drawn as one rectangle with a picture of its
// cells: far fewer triangles for a facade with windows or a street with its markings, the same pixels.
struct FacePictures {
    // A rectangle's cells as palette indices, `height` rows of `width`.
    struct Picture {
        int width = 0, height = 0;
        std::vector<uint8_t> colours;
        bool operator==(const Picture&) const = default;
    };
    // A quad coloured by a picture: its four vertices start at `firstVertex`; their texture coordinates
    // are left in cells of the picture (x along a row, y across the rows, from 0 to width and height)
    // until the bake places the picture in a texture.
    struct Use {
        uint32_t firstVertex = 0;
        uint32_t picture = 0;
    };
    std::vector<Picture> pictures;
    std::vector<Use> uses;
};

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
    // The same faces, with coplanar faces merged whatever their colours (at most kMaxPictureCells a side):
    // a rectangle of one colour takes its palette texel as above, one of several colours a picture in
    // `pictures`.
    static constexpr int kMaxPictureCells = 254;
    static std::shared_ptr<Mesh> CreateSolidMesh(const BrickGrid& grid, const Vec3Int& origin, float voxSize,
                                                 FacePictures& pictures);
};

// Texture coordinate of palette index c: the texel of that index in the palette row.
inline Vec2 PaletteCoord(int color) {
    return {static_cast<float>(color - 1) / 255.0f, 0.0f};
}

}  // namespace vb
