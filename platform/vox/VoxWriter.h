#pragma once
// The .vox writer (the city generator makes its models with it): version file.version (150 or 200), the
// models, the scene graph and layers when there are any, the palette when it came from a file (or was set
// by hand) and the palette order map. Whatever it writes reads back equal with ReadVox.
#include <cstdint>
#include <optional>
#include <vector>

#include "vox/VoxFile.h"

namespace vb {

// Nothing, with the reason in `error`, when the file would not read back (a size out of range, a voxel
// outside its model, a broken scene graph...).
std::optional<std::vector<uint8_t>> WriteVox(const VoxFile& file, VoxError& error);

}  // namespace vb
