// The loader that lets the game read baked meshes back from the asset store.
#include "assets/AssetStore.h"
#include "gltf/GlbMesh.h"
#include "log/Log.h"
#include "render/RenderAssets.h"
#include "scene/World.h"

namespace vb {

namespace {
struct GlbLoaderInstalled : WorldService {};
}  // namespace

void InstallBakedMeshLoader(World& world) {
    if (world.FindService<GlbLoaderInstalled>()) return;
    world.Service<GlbLoaderInstalled>();
    world.Service<RenderAssets>().SetMeshLoader([&world](std::string_view path) -> std::shared_ptr<Mesh> {
        const AssetStore& assets = world.Service<AssetStore>();
        if (!assets.Exists(path)) return nullptr;
        std::string why;
        auto mesh = ReadGlbMesh(assets.Read(path), std::string(path), &why);
        if (!mesh) LogError("voxel", "baked mesh '{}': {}", path, why);
        return mesh;
    });
}

}  // namespace vb
