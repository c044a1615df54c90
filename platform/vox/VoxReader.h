#pragma once
// The .vox reader: versions 150 and 200, every model, the palette (the editor's default when the file has
// none), the palette display order, the scene graph and the layers. Unknown chunks, and dictionaries the
// game never reads (materials, render objects, cameras), are skipped by their declared size. The input is
// treated as hostile: every size and count is checked against the bytes that are really there before
// anything is allocated or copied, and a rejected file yields an error naming the chunk and byte offset.
#include <cstdint>
#include <optional>
#include <span>

#include "vox/VoxFile.h"

namespace vb {

// Node dictionaries hold a handful of keys; far more than any editor writes is taken as a broken file.
inline constexpr int kVoxMaxDictPairs = 256;
// A translation beyond this many cells on any axis places nothing a game could show.
inline constexpr int32_t kVoxMaxTranslation = 1 << 20;  // cells

// Nothing when the bytes are not a .vox file the game can use; `error` then says why and where.
std::optional<VoxFile> ReadVox(std::span<const uint8_t> bytes, VoxError& error);

// The rotation byte as a matrix: row r has `sign[r]` in column `column[r]`. False for a byte that is not a
// signed permutation of the three axes.
struct VoxRotation {
    int column[3] = {0, 1, 2};
    int sign[3] = {1, 1, 1};
};
bool DecodeVoxRotation(uint8_t packed, VoxRotation& out);
uint8_t EncodeVoxRotation(const VoxRotation& r);

}  // namespace vb
