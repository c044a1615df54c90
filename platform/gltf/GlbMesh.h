#pragma once
// Baked finished-form meshes on disk: binary glTF 2.0 (.glb), so that any 3-D tool opens what the bake
// tool wrote. One mesh of one triangle primitive: POSITION, NORMAL and TEXCOORD_0 as floats, 32-bit
// indices, and optionally the building's 256 x 1 palette as an embedded PNG with nearest filtering (the
// texture coordinates look colours up in it). Coordinates are the game's own, in scene units.
//
// The reader accepts that subset of glTF from any writer: the first primitive of the first mesh, float
// attributes, 8/16/32-bit indices (or none: a plain triangle list), data in the file's own binary chunk.
// Node transforms, materials and other attributes are ignored. Every offset, count and index is checked
// against the bytes that are there before anything is copied.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/Mesh.h"

namespace vb {

class World;

// Far beyond any finished building (a 64 x 64 x 96 one merges into a few ten thousand vertices).
inline constexpr uint64_t kGlbMaxVertices = 1u << 24;
inline constexpr uint64_t kGlbMaxIndices = 3u << 24;

// The .glb bytes of `mesh` (byte for byte the same for the same input); nothing (with the reason) for a
// mesh without vertices or with lists that do not match its vertex count.
std::optional<std::vector<uint8_t>> WriteGlbMesh(const Mesh& mesh, std::string_view name,
                                                 std::span<const uint8_t> palettePng, std::string* error);
// The mesh of a .glb file, or nothing with the reason ("accessor 2: runs past its buffer view").
std::shared_ptr<Mesh> ReadGlbMesh(std::span<const uint8_t> bytes, const std::string& name,
                                  std::string* error);

// Makes the world's render assets read mesh assets as .glb files (once per running game).
void InstallBakedMeshLoader(World& world);

}  // namespace vb
