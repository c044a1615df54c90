#include "Palette.h"

namespace vb::citygen {
namespace {

// Colours of the named entries as 0xRRGGBB, in the order of the Col enumeration.
constexpr uint32_t kNamed[] = {
    // ground and streets
    0x86c96f,
    0x67ad58,
    0xa4d98a,
    0x50545e,
    0x62666f,
    0xf2f0e6,
    0xf2c84b,
    0xc9c3b5,
    0xe0d9ca,
    0xc2baa9,
    0xa89f90,
    // walls
    0xf4e7c8,
    0xf8f3ea,
    0xcc5a42,
    0xa8483a,
    0xe3805a,
    0xf4bb96,
    0xf4d774,
    0xa6dcbc,
    0x93c6ea,
    0xbfaee3,
    0xeea3ae,
    0xb0c9a1,
    0xe6cda0,
    0xbdbab3,
    0xa9abaf,
    0x80848b,
    0x7594ba,
    0x41598a,
    // glass
    0x9fd9f2,
    0x5ea9d6,
    0xdaf3fc,
    // roofs
    0xbd4b3e,
    0x913d35,
    0x5d6779,
    0x7a86a0,
    0x3f918c,
    0x8c5c3e,
    0x5f9350,
    // wood
    0xc9986a,
    0x8e603e,
    0x7a4a2e,
    // trim and accents
    0xffffff,
    0x2e2f38,
    0xf2b93d,
    0xf4902c,
    0xe24b40,
    0x4fb56d,
    0x3f7fdc,
    0xffd84a,
    0xff93b4,
    0xd93a30,
    0x8a63c9,
    // people
    0xf3cba8,
    0xdca67e,
    0xb07552,
    0x704c35,
    0x3b2b22,
    0xa0683a,
    0xe9d28e,
    0x4b6fa7,
    0x3aa6a0,
    0xf07b6a,
    // nature
    0x5db8e3,
    0x92d6f2,
    0x62b152,
    0x418d3e,
    0x92d26d,
    0x7c5437,
    0xe8474a,
    0xffd23f,
    0xfbfbf4,
    0xf795c1,
    // shine
    0x82e6f2,
    0xd4f8fc,
    0xfff1a8,
    0x34353b,
    0xd5dbe2,
};
static_assert(sizeof(kNamed) / sizeof(kNamed[0]) == kColourCount - 1, "one colour per named entry");

constexpr uint32_t Pack(uint32_t rgb) {
    const uint32_t r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
    return r | g << 8 | b << 16 | 0xffu << 24;
}

VoxPalette Build() {
    VoxPalette p;
    p.fromFile = true;
    for (size_t i = 0; i < 256; ++i) {
        if (i + 1 < kColourCount) {
            p.rgba[i] = Pack(kNamed[i]);
        } else {
            // The unused tail: a grey ramp, so that a stray index still shows a plausible colour.
            const uint32_t v = 40 + static_cast<uint32_t>((i * 7) % 200);
            p.rgba[i] = Pack(v << 16 | v << 8 | v);
        }
    }
    return p;
}

}  // namespace

const VoxPalette& CityPalette() {
    static const VoxPalette palette = Build();
    return palette;
}

}  // namespace vb::citygen
