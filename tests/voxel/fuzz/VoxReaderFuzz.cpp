// libFuzzer target: any bytes through the .vox reader and the scene flattener. What the reader accepts
// must flatten or fail cleanly, and must write out and read back equal.
#include <cstdlib>

#include "vox/VoxReader.h"
#include "vox/VoxScene.h"
#include "vox/VoxWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vb::VoxError err;
    const auto file = vb::ReadVox({data, size}, err);
    if (!file) return 0;
    (void)vb::FlattenVox(*file, err);
    const auto bytes = vb::WriteVox(*file, err);
    if (!bytes) std::abort();
    const auto back = vb::ReadVox(*bytes, err);
    if (!back || !(*back == *file)) std::abort();
    return 0;
}
