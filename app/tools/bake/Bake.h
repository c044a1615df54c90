#pragma once
// The bake tool's work, apart from its command line (so that benchmarks and tests can call it).
//
// For every building of a scene file (every "VoxLoader" component with an "m_fileName"), the tool reads the
// .vox model from the asset folder and writes, per model:
//   cache/<name>.bytes        the voxel cache the game decodes instead of the model
//   Meshes/<name>_mesh.glb    the finished form, greedy-meshed across colours
//   Palettes/palette_<hash>.png  the palette texture, one per distinct palette, shared by the models of
//                                that palette: its first row the palette (each entry kPaletteRepeat texels
//                                wide, entry i for palette index i + 1), below it the pictures of their
//                                faces that show several colours
//   Materials/<name>.json     a point-filtered voxel material showing that palette (the game loads files
//                             that say the same as one material)
// (<name> is the model's file name with "." made "_", e.g. house_01_vox), and records in the scene the
// box ("m_cacheMapSize", "m_cacheMapOffset"), the brick count ("m_totalVoxels") and, unless another
// material was authored, "m_materialSolid". A scene with a NavGround also gets its ground's navigation
// mesh baked next to it (<scene>_nav.bytes, named in the ground's "m_bakedMesh"). Files whose bytes would
// not change are left alone; the output is the same byte for byte on every run.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "math/Math.h"
#include "render/Mesh.h"
#include "vox/VoxFile.h"
#include "vox/VoxScene.h"
#include "voxel/BrickGrid.h"
#include "voxel/MeshHandler.h"

namespace vb::bake {

// One model, baked in memory.
struct BakedModel {
    Vec3Int size{0};    // the occupied box: max corner - min corner
    Vec3Int offset{0};  // its min corner, in model cells
    int totalVoxels = 0;
    std::vector<uint8_t> cache;
    std::vector<uint8_t> glb;         // written by ShareTexture
    std::vector<uint8_t> palettePng;  // the texture its material shows, from ShareTexture
    size_t meshVertices = 0;
    // What ShareTexture needs: the finished form with its pictures' texture coordinates still in cells.
    std::string name;
    VoxPalette palette;
    std::shared_ptr<const Mesh> mesh;
    FacePictures pictures;
};

// A parsed and flattened model with its dense grid over the occupied box.
struct LoadedModel {
    VoxFile file;
    VoxGrid scene;
    BrickGrid grid;
    Vec3Int min{0}, max{0};
    int bricks = 0;
};

// Nothing, with the reason naming the chunk and byte offset, for a file the game cannot use (an empty
// model included: a building needs bricks).
std::optional<LoadedModel> LoadModel(std::span<const uint8_t> bytes, std::string* error);
// A model's cache and finished form; its texture and .glb come from ShareTexture (alone, or with the other
// models of its palette).
std::optional<BakedModel> BakeModel(const LoadedModel& model, float voxSize, const std::string& name,
                                    std::string* error);
// Gives `models`, which share one palette, one texture with all their pictures (a picture two of them
// show is stored once) and writes their meshes again to look it up. False, with the reason, when the
// pictures do not fit in the largest texture every phone can show.
inline constexpr int kPaletteTextureWidth = 1024;
inline constexpr int kPaletteRepeat = kPaletteTextureWidth / 256;
inline constexpr int kMaxPaletteTextureHeight = 2048;
bool ShareTexture(const std::vector<BakedModel*>& models, std::string* error);

// `inspect`: the summary of a .vox file as one JSON object, or nothing with the reason.
std::optional<std::string> Inspect(std::span<const uint8_t> bytes, std::string* error);

// The palette texture of a model without face pictures, as PNG bytes: one row.
std::vector<uint8_t> PalettePng(const VoxPalette& palette);

struct Options {
    std::filesystem::path assets;  // the asset folder the scene's paths are relative to
    bool progress = false;         // a progress bar on stderr
};

// `bake SCENE`: 0 when everything was written, 1 with a message per problem on `err` (and nothing
// written at all) when a model or the scene is bad.
int BakeScene(const std::filesystem::path& scene, const Options& options, std::ostream& out,
              std::ostream& err);
// Several scene and template files baked as one: the models of one palette, in whichever file, share
// one texture.
int BakeScenes(const std::vector<std::filesystem::path>& scenes, const Options& options, std::ostream& out,
               std::ostream& err);
// `fonts`: the glyph atlas of every font in the asset folder's kFontFolder, next to it
// ("fonts/a.ttf" -> "fonts/a_atlas.bytes"). 0 when all were written, 1 with a message on `err`.
inline constexpr const char* kFontFolder = "fonts";
int BakeFonts(const std::filesystem::path& assets, std::ostream& out, std::ostream& err);
// `preview OUT.png SCENE`: every model of the scene side by side, drawn as shaded isometric boxes.
int PreviewScene(const std::filesystem::path& png, const std::filesystem::path& scene, const Options& options,
                 std::ostream& err);

// The contact sheet itself (RGBA8, rows top first), for `models` with their labels.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
Image RenderContactSheet(const std::vector<const LoadedModel*>& models,
                         const std::vector<std::string>& labels);

// Writes `bytes` to `file` through a temporary beside it, unless the file already holds exactly them.
bool WriteIfChanged(const std::filesystem::path& file, std::span<const uint8_t> bytes, std::string* error);

}  // namespace vb::bake
