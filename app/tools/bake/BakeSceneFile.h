#pragma once
// The buildings of a scene file as the bake tool sees them: its "VoxLoader" components, in the scene's
// order (objects depth first, then templates), and the models they use.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/tools/bake/Bake.h"

namespace vb {
class AssetStore;
}

namespace vb::bake {

// Keeps the author's key order when the scene is written back.
using OrderedJson = nlohmann::ordered_json;

struct SceneBuilding {
    OrderedJson* component;  // the VoxLoader component in the scene's JSON
    std::string where;       // object path ("streets/house_03") or template ("@House")
    std::string fileName;
    float voxSize;
};

struct SceneModel {
    std::string fileName;  // "Vox/house_01.vox"
    std::string name;      // "house_01_vox"
    float voxSize;
    std::string firstUse;  // where it is used first
};

std::optional<OrderedJson> ReadScene(const std::filesystem::path& file, std::string* error);
std::vector<SceneBuilding> FindBuildings(OrderedJson& scene);
// The models of the buildings in order of first use; a model used at two voxel sizes, or two models that
// would share asset names, add to `errors`.
std::vector<SceneModel> CollectModels(const std::vector<SceneBuilding>& buildings,
                                      std::vector<std::string>& errors);
std::optional<LoadedModel> ReadModel(const AssetStore& assets, const SceneModel& model, std::string* error);

// The baked navigation mesh of the scene's ground, to be written as `asset` + ".bytes" under the asset
// folder and named in the ground's "m_bakedMesh" (`component`). Without a NavGround in the scene: nothing
// (no component). Nothing at all, with the reason, when the ground cannot be baked.
struct BakedNavigation {
    OrderedJson* component = nullptr;
    std::string asset;  // "scenes/city_nav": next to the scene
    std::vector<uint8_t> bytes;
};
std::optional<BakedNavigation> BakeNavigation(OrderedJson& scene, const std::filesystem::path& sceneFile,
                                              const std::filesystem::path& assets, std::string* error);

// "Palettes/palette_<hash of the picture>": one texture per distinct palette.
std::string PaletteAsset(const std::vector<uint8_t>& png);
std::string MaterialAsset(const std::string& name);    // "Materials/house_01_vox"
std::string MaterialJson(const std::string& palette);  // the voxel material showing that palette

}  // namespace vb::bake
