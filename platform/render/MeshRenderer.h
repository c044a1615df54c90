#pragma once
// Draws the object's MeshFilter mesh, sub-mesh i with material i (the last material for the rest).
// Shared materials are the assets named in the scene; GetMaterial() gives this renderer its own copy on
// first use, so a colour change touches one object only.
#include <memory>
#include <vector>

#include "math/Math.h"
#include "render/Material.h"
#include "scene/Component.h"
#include "scenefile/Fields.h"

namespace vb {

class MeshRenderer : public Component {
public:
    static constexpr const char* kTypeName = "MeshRenderer";

    // Never empty once created: a renderer without materials draws with the default material.
    const std::vector<std::shared_ptr<Material>>& SharedMaterials();
    const std::shared_ptr<Material>& SharedMaterial() { return SharedMaterials().front(); }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // This renderer's own copy of its first material.
    const std::shared_ptr<Material>& GetMaterial();
    // Material of sub-mesh i.
    const std::shared_ptr<Material>& MaterialFor(int subMesh);

    // The mesh's box moved to the world (the box around its eight transformed corners).
    Bounds WorldBounds() const;

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_materials", m_materialPaths);
    }

private:
    void Resolve();

    std::vector<AssetPath> m_materialPaths;
    std::vector<std::shared_ptr<Material>> m_materials;
    bool m_ownsFirst = false;
};

}  // namespace vb
