/*
 * Builds a fresh mesh from the ground's settings and returns its serialised bytes, or none when
 * creation fails.
 */
#include "navigation/NavBake.h"

#include "navigation/NavGround.h"
#include "navigation/NavTileMesh.h"

namespace vb {

std::vector<uint8_t> BakeNavGround(const NavGround& ground) {
    const std::unique_ptr<NavTileMesh> mesh = NavTileMesh::Create(NavMeshSettings::FromGround(ground));
    return mesh ? mesh->Baked() : std::vector<uint8_t>{};
}

}  // namespace vb
