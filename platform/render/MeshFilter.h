#pragma once
// Holds the mesh an object draws: one made in code (shared), or a mesh asset named in the scene.
#include <memory>

#include "render/Mesh.h"
#include "scene/Component.h"
#include "scenefile/Fields.h"

namespace vb {

class MeshFilter : public Component {
public:
    static constexpr const char* kTypeName = "MeshFilter";

    // Never null once created: an unset or unloadable mesh is an empty one.
    const std::shared_ptr<Mesh>& GetMesh();
    void SetMesh(std::shared_ptr<Mesh> mesh);

    void OnCreated() override;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_mesh", m_meshPath);
    }

private:
    AssetPath m_meshPath;
    std::shared_ptr<Mesh> m_mesh;
};

}  // namespace vb
