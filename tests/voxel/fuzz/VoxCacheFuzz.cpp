// libFuzzer target: the cache decoder over any bytes, for a box taken from the first three bytes. A
// stream it accepts encodes back to a stream that decodes to the same grid.
#include <algorithm>
#include <cstdlib>

#include "voxel/VoxCacheCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    // Boxes up to 32 cells a side (a byte of 255 gives a negative axis: the empty model's box).
    auto axis = [](uint8_t b) { return b == 255 ? -999 : b % 32; };
    const vb::Vec3Int n(axis(data[0]), axis(data[1]), axis(data[2]));
    const std::span<const uint8_t> stream(data + 3, size - 3);
    vb::BrickGrid grid;
    if (n.x >= 0 && n.y >= 0 && n.z >= 0) grid.Reset(n + vb::Vec3Int{1});
    vb::VoxCacheDecoder decoder(stream, grid, n);
    if (decoder.Finish() != vb::VoxCacheDecoder::Step::Done) return 0;
    if (static_cast<size_t>(decoder.Bricks()) != grid.CountFilled()) std::abort();
    const auto again = vb::EncodeVoxCache(grid);
    if (!again) std::abort();
    vb::BrickGrid back;
    back.Reset(grid.Extent());
    vb::VoxCacheDecoder second(*again, back, n);
    if (second.Finish() != vb::VoxCacheDecoder::Step::Done ||
        !std::equal(back.Cells().begin(), back.Cells().end(), grid.Cells().begin(), grid.Cells().end()))
        std::abort();
    return 0;
}
