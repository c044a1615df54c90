#pragma once
// A seedable random source with the same results on every platform (own generator and range mapping).
#include <cstdint>
#include <string>

#include "math/Math.h"

namespace vb {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);

    uint64_t NextU64();
    // Integers in [min, max): the upper end is excluded; returns min when max <= min.
    int Range(int min, int max);
    // Floats in [min, max]: both ends included.
    float Range(float min, float max);
    float Value() { return Range(0.0f, 1.0f); }
    Vec2 InsideUnitCircle();
    Vec3 InsideUnitSphere();
    Vec3 OnUnitSphere();
    Quat Rotation();
    // A GUID as text: 8-4-4-4-12 lowercase hexadecimal digits (version 4 layout).
    std::string Guid();

private:
    uint64_t m_s[4];
};

}  // namespace vb
