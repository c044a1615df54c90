#include "voxel/MeshHandler.h"

#include <algorithm>

#include "assets/AssetStore.h"
#include "render/RenderAssets.h"

namespace vb {

std::string MeshHandler::PathConvert(std::string_view path) {
    const size_t slash = path.rfind('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

std::string MeshHandler::MeshAssetName(std::string_view name) {
    return "Meshes/" + PathConvert(name) + "_mesh";
}

std::shared_ptr<Mesh> MeshHandler::LoadMesh(const std::string& name) {
    if (name.empty()) return nullptr;
    const std::string asset = MeshAssetName(name);
    if (!World::Current().Service<AssetStore>().Exists(asset)) return nullptr;
    std::shared_ptr<Mesh> mesh = RenderAssets::Get().LoadMesh(asset);
    // A mesh asset that cannot be read comes back empty (and logged): no baked mesh then.
    if (!mesh || mesh->VertexCount() == 0) return nullptr;
    return mesh;
}

}  // namespace vb
