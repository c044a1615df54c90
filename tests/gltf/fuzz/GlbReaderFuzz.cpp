// libFuzzer target: the .glb reader over any bytes. A file it accepts holds indices inside its vertices,
// and a mesh it reads writes back to a file that reads and writes again to the same bytes (bytes, not
// floats, are compared: a file may hold NaNs).
#include <cstdlib>

#include "gltf/GlbMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    const auto mesh = vb::ReadGlbMesh(std::span<const uint8_t>(data, size), "fuzz", &why);
    if (!mesh) {
        if (why.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const size_t n = mesh->VertexCount();
    for (uint32_t i : mesh->Indices())
        if (i >= n) std::abort();
    if (n == 0 || mesh->Normals().size() != n || mesh->UVs().size() != n) return 0;
    const auto again = vb::WriteGlbMesh(*mesh, "fuzz", {}, &why);
    if (!again) std::abort();
    const auto back = vb::ReadGlbMesh(*again, "fuzz", &why);
    if (!back || vb::WriteGlbMesh(*back, "fuzz", {}, &why) != again) std::abort();
    return 0;
}
