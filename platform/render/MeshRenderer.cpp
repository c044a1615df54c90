/*
 * Turns the material paths into shared materials on demand and keeps the renderer listed in
 * RenderRegistry while it is enabled. The material accessors call Resolve first, which leaves at
 * least one material, so front() and size() - 1 are valid after it. m_ownsFirst says whether slot
 * 0 is a private copy; replacing the materials resets it.
 */
#include "render/MeshRenderer.h"

#include <algorithm>

#include "render/MeshFilter.h"
#include "render/RenderAssets.h"
#include "render/RenderRegistry.h"
#include "scene/SceneObject.h"

namespace vb {

void MeshRenderer::OnCreated() {
    Resolve();
}
void MeshRenderer::OnEnabled() {
    RenderRegistry::Get().Add(this);
}
// The registry holds plain pointers, so the entry has to go before this object does.
void MeshRenderer::OnDisabled() {
    RenderRegistry::Get().Remove(this);
}

void MeshRenderer::Resolve() {
    if (!m_materials.empty()) return;
    auto& assets = RenderAssets::Get();
    for (const AssetPath& p : m_materialPaths)
        m_materials.push_back(p.empty() ? assets.DefaultMaterial() : assets.LoadMaterial(p.path));
    if (m_materials.empty()) m_materials.push_back(assets.DefaultMaterial());
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::SharedMaterials() {
    Resolve();
    return m_materials;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    Resolve();
    m_materials.front() = material ? std::move(material) : RenderAssets::Get().DefaultMaterial();
    m_ownsFirst = false;
}

// Null entries are dropped, which moves later materials down a slot. If nothing remains, Resolve
// fills the list from the scene's paths again.
void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    std::erase(materials, nullptr);
    m_materials = std::move(materials);
    m_ownsFirst = false;
    Resolve();
}

const std::shared_ptr<Material>& MeshRenderer::GetMaterial() {
    Resolve();
    if (!m_ownsFirst) {
        m_materials.front() = std::make_shared<Material>(*m_materials.front());
        m_ownsFirst = true;
    }
    return m_materials.front();
}

const std::shared_ptr<Material>& MeshRenderer::MaterialFor(int subMesh) {
    Resolve();
    // With two materials, sub-mesh 5 gives min(5, 1) = 1 and sub-mesh -1 gives 0.
    const size_t i = std::min(static_cast<size_t>(std::max(subMesh, 0)), m_materials.size() - 1);
    return m_materials[i];
}

Bounds MeshRenderer::WorldBounds() const {
    MeshFilter* filter = Object().GetComponent<MeshFilter>();
    if (!filter) return {Object().Position(), Vec3(0)};
    const Bounds local = filter->GetMesh()->GetBounds();
    const Mat4 m = Object().LocalToWorld();
    Bounds out{Vec3(m * Vec4(local.center, 1.0f)), Vec3(0)};
    // The bits of i choose the signs: i = 5 (binary 101) is the corner at +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner =
            local.center + local.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        out.Encapsulate(Vec3(m * Vec4(corner, 1.0f)));
    }
    return out;
}

}  // namespace vb
