/*
 * Produces all its values from one 256-bit state: Seed fills it through SplitMix, and the other
 * methods draw from NextU64, directly or through Range. Results depend on the seed and on the
 * number and order of draws, so one extra draw shifts everything after it.
 */
#include "random/Random.h"

#include <cmath>

namespace vb {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
    // SplitMix advances the local `seed` at each call and mixes it one-to-one, so at most one word
    // can be zero. An all-zero state would yield zeros for ever.
    for (uint64_t& s : m_s) s = SplitMix(seed);
}

// xoshiro256**
uint64_t Random::NextU64() {
    const uint64_t result = Rotl(m_s[1] * 5, 7) * 9;
    const uint64_t t = m_s[1] << 17;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = Rotl(m_s[3], 45);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting: INT_MIN to INT_MAX spans 4294967295, which overflows int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // `limit` is a multiple of `span`. For a span of 10 it is 18446744073709551610, and the few
    // draws from there up are thrown away.
    uint64_t r;
    do r = NextU64();
    while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::Range(float min, float max) {
    // 24 random bits over 2^24 steps, so both ends can come up.
    const float t = static_cast<float>(NextU64() >> 40) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * t;
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        // Braces fix the order of evaluation, x before y, which keeps sequences repeatable.
        const Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        const Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        const Vec3 p = InsideUnitSphere();
        const float len = glm::length(p);
        // A vector this short is redrawn, as dividing by zero length would give NaN.
        if (len > 1e-4f) return p / len;
    }
}

Quat Random::Rotation() {
    // Uniform over rotations (Shoemake).
    const float u1 = Value(), u2 = Range(0.0f, 2 * kPi), u3 = Range(0.0f, 2 * kPi);
    const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return glm::normalize(Quat{a * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)});
}

std::string Random::Guid() {
    static constexpr char kHex[] = "0123456789abcdef";
    uint64_t hi = NextU64(), lo = NextU64();
    // These bits become the first digit of the third group; `put` masks each digit, so the higher
    // bits of `hi` are ignored there.
    hi = (hi & ~0xF000ull) | 0x4000ull;                             // version 4
    lo = (lo & ~(0xC0ull << 56)) | (0x80ull << 56);                  // variant 10
    std::string out;
    out.reserve(36);
    auto put = [&](uint64_t v, int digits) {
        for (int i = digits - 1; i >= 0; --i) out.push_back(kHex[(v >> (i * 4)) & 0xF]);
    };
    put(hi >> 32, 8);
    out.push_back('-');
    put(hi >> 16, 4);
    out.push_back('-');
    put(hi, 4);
    out.push_back('-');
    put(lo >> 48, 4);
    out.push_back('-');
    put(lo, 12);
    return out;
}

}  // namespace vb
