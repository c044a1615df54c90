#pragma once
// The .vox importer of the game: a model asset read from the AssetStore, parsed and flattened into the
// scene the editor shows. Failures are logged (engine log and debug console) and yield nothing.
#include <optional>
#include <string>

#include "vox/VoxFile.h"
#include "vox/VoxScene.h"

namespace vb {

struct VoxImport {
    VoxFile file;
    VoxGrid grid;  // game axes
};

std::optional<VoxImport> ImportVox(const std::string& path);

}  // namespace vb
