#pragma once
// What the generator makes, held in memory until it is written: files by path under the asset folder,
// the models with what the scene needs to know about them, and problems found on the way.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"
#include "JsonText.h"

namespace vb::citygen {

struct ModelInfo {
    std::string fileName;   // "Vox/b05_shop.vox", the model's asset path
    std::string assetName;  // "b05_shop_vox": the stem of its cache, mesh, palette and material
    float voxSize = 0.5f;
    int sizeX = 0, sizeY = 0, sizeZ = 0;  // cells, game axes
    int bricks = 0;
};

class Output {
public:
    // Adds the model as a .vox file (written by our writer and checked by reading it back).
    ModelInfo AddModel(const std::string& stem, const Canvas& drawn, float voxSize);
    void AddText(const std::string& path, const std::string& text);
    void AddBytes(const std::string& path, std::vector<uint8_t> bytes);
    void Error(std::string what) { m_errors.push_back(std::move(what)); }

    const std::map<std::string, std::vector<uint8_t>>& Files() const { return m_files; }
    const std::vector<std::string>& Errors() const { return m_errors; }
    const std::vector<ModelInfo>& Models() const { return m_models; }

    // Writes every file under `root` (creating folders), leaving files that already hold the same bytes
    // alone. False with the reason when a file cannot be written.
    bool Write(const std::filesystem::path& root, std::string& error) const;
    // Removes what an earlier run left in the generator's folders under `root` and this run did not make:
    // models, templates and sounds it no longer writes, and the caches, meshes, palettes and materials of
    // those models. Returns the paths removed.
    std::vector<std::string> RemoveStale(const std::filesystem::path& root) const;

private:
    std::map<std::string, std::vector<uint8_t>> m_files;
    std::vector<ModelInfo> m_models;
    std::vector<std::string> m_errors;
};

// The scene JSON of a model as a building's loader: its stored box and brick count, which the bake tool
// would write, are filled in already, so baking leaves the scene as it is.
OJson VoxLoaderJson(const ModelInfo& m);
// The baked finished mesh and material of a model, on an object of its own placed so that the model's box
// is centred on its parent horizontally and stands on it.
OJson MeshObjectJson(const ModelInfo& m, const std::string& name);
// The box collider that wraps a building's model (a loader places the box centred, half a cell to +x and +z).
OJson BuildingColliderJson(const ModelInfo& m, float grow = 1.0f);

}  // namespace vb::citygen
