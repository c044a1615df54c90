// Baking one model: its grid, cache, finished mesh and palette; and the `inspect` summary.
#include "app/tools/bake/Bake.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>

#include "vox/VoxReader.h"
#include "voxel/MeshHandler.h"
#include "voxel/VoxCacheCodec.h"
#include "voxel/VoxLoaderDetail.h"

namespace vb::bake {

std::optional<LoadedModel> LoadModel(std::span<const uint8_t> bytes, std::string* error) {
    VoxError why;
    auto file = ReadVox(bytes, why);
    std::optional<VoxGrid> scene;
    // Runs only after a successful read, so the reason still describes the step that failed, and
    // the one test of the scene below covers both steps.
    if (file) scene = FlattenVox(*file, why);
    if (!scene) {
        if (error) *error = why.Text();
        return std::nullopt;
    }
    LoadedModel m;
    m.file = std::move(*file);
    m.scene = std::move(*scene);
    // The same grid and box the game's loader makes from the model, so cache and model agree.
    voxdetail::ModelBox box;
    m.bricks = static_cast<int>(voxdetail::FillGrid(m.scene, m.grid, box));
    if (m.bricks == 0) {
        if (error) *error = "the model has no voxels, so the building would have no bricks";
        return std::nullopt;
    }
    m.min = box.min;
    m.max = box.max;
    return m;
}

// Fills everything but the .glb and the texture bytes, which stay empty until ShareTexture has
// placed the pictures. The result holds its own palette and mesh for that step.
std::optional<BakedModel> BakeModel(const LoadedModel& model, float voxSize, const std::string& name,
                                    std::string* error) {
    BakedModel b;
    b.offset = model.min;
    // A box from (2, 0, 1) to (10, 6, 5) gives size (8, 6, 4) and offset (2, 0, 1).
    b.size = model.max - model.min;
    b.totalVoxels = model.bricks;
    auto cache = EncodeVoxCache(model.grid, error);
    if (!cache) return std::nullopt;
    b.cache = std::move(*cache);
    b.name = name;
    b.palette = model.file.palette;
    // Also fills the pictures, which belong to this very mesh: their uses refer to its vertices by
    // index, so the two must be kept together.
    b.mesh = MeshHandler::CreateSolidMesh(model.grid, model.min, voxSize, b.pictures);
    b.meshVertices = b.mesh->VertexCount();
    return b;
}

// Stops at the flattened scene and builds no dense grid, so a model without voxels, which
// LoadModel refuses, is still summarised here.
std::optional<std::string> Inspect(std::span<const uint8_t> bytes, std::string* error) {
    VoxError why;
    auto file = ReadVox(bytes, why);
    std::optional<VoxGrid> scene;
    if (file) scene = FlattenVox(*file, why);
    if (!scene) {
        if (error) *error = why.Text();
        return std::nullopt;
    }
    std::string models;
    for (const VoxModel& m : file->models) {
        if (!models.empty()) models += ", ";
        // Doubled braces are literal braces to fmt; single ones take the values.
        models += fmt::format(R"({{"size": [{}, {}, {}], "voxels": {}}})", m.sizeX, m.sizeY, m.sizeZ,
                              m.voxels.size());
    }
    return fmt::format(
        R"({{"version": {}, "models": [{}], "grid": {{"size": [{}, {}, {}], "voxels": {}}}, "palette": "{}"}})",
        file->version, models, scene->sizeX, scene->sizeY, scene->sizeZ, scene->cells.size(),
        file->palette.fromFile ? "file" : "default");
}

bool WriteIfChanged(const std::filesystem::path& file, std::span<const uint8_t> bytes, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Comparing sizes first avoids reading a file that must differ anyway. A missing file or a
    // failed size query also falls through to the write.
    if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == bytes.size()) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
        if (std::equal(old.begin(), old.end(), bytes.begin(), bytes.end())) return true;
    }
    // A failure here is not reported at once; it shows when the temporary cannot be opened in the
    // missing folder.
    fs::create_directories(file.parent_path(), ec);
    // The suffix goes after the whole name, a.glb becoming a.glb.tmp, and the same folder keeps
    // the rename within one file system.
    const fs::path tmp = file.string() + ".tmp";
    {
        // The enclosing block closes the stream, and so flushes it, before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            if (error) *error = "cannot write " + tmp.string();
            return false;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        // The message is built before the cleanup, because remove overwrites the error code.
        if (error) *error = "cannot write " + file.string() + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace vb::bake
