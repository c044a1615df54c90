#include "vox/VoxFile.h"

namespace vb {

namespace {
constexpr uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) {
    return r | g << 8 | b << 16 | 0xffu << 24;
}
}  // namespace

// The editor's palette for files without an RGBA chunk: the 6-step colour cube from white down (blue
// changing fastest, black left out), then ten-step ramps of red, green, blue and grey.
std::array<uint32_t, 256> VoxPalette::DefaultRgba() {
    constexpr uint32_t kCube[6] = {0xff, 0xcc, 0x99, 0x66, 0x33, 0x00};
    constexpr uint32_t kRamp[10] = {0xee, 0xdd, 0xbb, 0xaa, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    std::array<uint32_t, 256> out{};
    size_t i = 0;
    for (uint32_t r : kCube)
        for (uint32_t g : kCube)
            for (uint32_t b : kCube)
                if (r | g | b) out[i++] = Pack(r, g, b);
    for (uint32_t v : kRamp) out[i++] = Pack(v, 0, 0);
    for (uint32_t v : kRamp) out[i++] = Pack(0, v, 0);
    for (uint32_t v : kRamp) out[i++] = Pack(0, 0, v);
    for (uint32_t v : kRamp) out[i++] = Pack(v, v, v);
    // 255 entries for indices 1..255; the last entry stays empty.
    return out;
}

}  // namespace vb
