#include "render/MeshFilter.h"

#include "render/RenderAssets.h"

namespace vb {

void MeshFilter::OnCreated() {
    if (!m_mesh) GetMesh();
}

const std::shared_ptr<Mesh>& MeshFilter::GetMesh() {
    if (!m_mesh) {
        if (m_meshPath.empty())
            m_mesh = std::make_shared<Mesh>();
        else
            m_mesh = RenderAssets::Get().LoadMesh(m_meshPath.path);
    }
    return m_mesh;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    m_mesh = mesh ? std::move(mesh) : std::make_shared<Mesh>();
    // A mesh made in code has no asset behind it; a copy of this object starts with an empty mesh.
    m_meshPath = {};
}

}  // namespace vb
