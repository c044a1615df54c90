// The finished form of a building: its baked mesh, or a merged mesh made from the model at load.
#include "log/Log.h"
#include "render/Material.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "render/RenderAssets.h"
#include "render/Texture.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "voxel/MeshHandler.h"
#include "voxel/VoxImport.h"
#include "voxel/VoxLoader.h"
#include "voxel/VoxLoaderDetail.h"

namespace vb {

namespace {

// The model's finished form, greedy-meshed in model cells times the voxel size; nothing for a bad model.
std::shared_ptr<Mesh> GenerateSolidMesh(const std::string& path, float voxSize) {
    auto model = ImportVox(path);
    if (!model) return nullptr;
    BrickGrid grid;
    voxdetail::ModelBox box;
    if (voxdetail::FillGrid(model->grid, grid, box) == 0) return nullptr;
    return MeshHandler::CreateSolidMesh(grid, box.min, voxSize);
}

void ShowMesh(SceneObject& holder, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    MeshFilter* filter = holder.GetComponent<MeshFilter>();
    if (!filter) filter = &holder.AddComponent<MeshFilter>();
    filter->SetMesh(std::move(mesh));
    MeshRenderer* renderer = holder.GetComponent<MeshRenderer>();
    if (!renderer) renderer = &holder.AddComponent<MeshRenderer>();
    if (material) renderer->SetSharedMaterial(std::move(material));
}

// The voxel material over the model's own palette: texel i holds the colour of palette index i + 1.
std::shared_ptr<Material> PaletteMaterial(const std::string& path) {
    auto model = ImportVox(path);
    if (!model) return nullptr;
    auto palette = std::make_shared<Texture>(256, 1, Rgba{0, 0, 0, 1});
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = model->file.palette.rgba[static_cast<size_t>(i)];
        palette->SetPixel(i, 0,
                          Rgba::FromBytes(static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                          static_cast<uint8_t>(c >> 16)));
    }
    palette->SetFilter(TextureFilter::Point);
    auto material = std::make_shared<Material>(path + " palette");
    material->SetShader("voxel");
    material->SetMainTexture(std::move(palette));
    return material;
}

}  // namespace

std::shared_ptr<Material> VoxLoader::SolidMaterial() const {
    if (!m_materialSolid.empty()) return RenderAssets::Get().LoadMaterial(m_materialSolid.path);
    // A building without a material of its own shows its model's palette rather than plain white.
    if (!m_paletteMaterial && !m_fileName.empty()) m_paletteMaterial = PaletteMaterial(m_fileName);
    return m_paletteMaterial;
}

void VoxLoader::LoadSolid() {
    if (SceneObject* solid = LoadSolid(m_fileName)) solid->SetLocalPosition(m_posCore - Vec3(m_voxSize / 2));
}

SceneObject* VoxLoader::LoadSolid(const std::string& path) {
    if (SceneObject* existing = m_voxSolid.get()) return existing;
    SceneObject& solid = GetWorld().CreateObject("SOLID", &Object());
    m_voxSolid = &solid;
    if (!LoadMesh(path, solid)) {
        // No baked mesh: the finished form is made from the model now, and kept (a building without a baked
        // mesh must still look finished).
        if (auto mesh = GenerateSolidMesh(path, m_voxSize)) {
            if (SceneObject* holder = solid.FindChild("Mesh"))
                ShowMesh(*holder, std::move(mesh), SolidMaterial());
            SaveMesh(path, solid);
        }
    }
    solid.SetLocalPosition(kVec3Zero);
    solid.SetLocalRotation(kQuatIdentity);
    return &solid;
}

bool VoxLoader::LoadMesh(const std::string& name, SceneObject& solid) {
    std::shared_ptr<Mesh> mesh = MeshHandler::LoadMesh(name);
    SceneObject& holder = GetWorld().CreateObject("Mesh", &solid);
    if (!mesh) return false;
    ShowMesh(holder, std::move(mesh), SolidMaterial());
    return true;
}

void VoxLoader::SaveMesh(const std::string& name, SceneObject& solid) {
    MeshFilter* filter = solid.GetComponentInChildren<MeshFilter>(true);
    if (!filter) return;
    if (MeshRenderer* renderer = filter->Object().GetComponent<MeshRenderer>())
        if (auto material = SolidMaterial()) renderer->SetSharedMaterial(std::move(material));
    std::shared_ptr<Mesh> stored = MeshHandler::LoadMesh(name);
    if (!stored) {
        MeshHandler::SaveMesh(name, filter->GetMesh());
        stored = MeshHandler::LoadMesh(name);
    }
    // The game stores no meshes, so usually nothing comes back: the generated mesh then stays.
    if (stored) filter->SetMesh(std::move(stored));
}

}  // namespace vb
