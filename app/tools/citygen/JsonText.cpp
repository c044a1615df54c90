/*
 * Writes JSON as indented text and supplies the small values that scene files are built from:
 * rounded numbers, vectors, typed components and stable identifiers. JsonText() hands the tree to
 * Dump(), which calls itself for nested values and appends to one string. Keys keep their
 * insertion order, so the order in which callers set fields shows in the output.
 */
#include "JsonText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vb::citygen {
namespace {

void Dump(const OJson& j, int indent, std::string& out) {
    const std::string pad(static_cast<size_t>(indent), ' '), inner(static_cast<size_t>(indent + 2), ' ');
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        size_t i = 0;
        for (const auto& [key, value] : j.items()) {
            // Going through OJson quotes the key and escapes special characters in it.
            out += inner + OJson(key).dump() + ": ";
            Dump(value, indent + 2, out);
            out += ++i < j.size() ? ",\n" : "\n";
        }
        out += pad + "}";
    } else if (j.is_array() && !j.empty()) {
        // One nested object or list, even an empty one, puts each element on its own line: [1, 2]
        // stays flat, [1, {}] does not.
        const bool flat = std::none_of(j.begin(), j.end(), [](const OJson& e) { return e.is_structured(); });
        out += flat ? "[" : "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            if (!flat) out += inner;
            Dump(j[i], indent + 2, out);
            if (i + 1 < j.size()) out += flat ? ", " : ",\n";
        }
        if (flat)
            out += "]";
        else
            out.append("\n").append(pad).append("]");
    } else {
        // Plain values, and also empty objects and lists, which come out as {} and [].
        out += j.dump();
    }
}

}  // namespace

std::string JsonText(const OJson& j) {
    std::string out;
    Dump(j, 0, out);
    out += "\n";
    return out;
}

double Round3(double v) {
    const double r = std::round(v * 1000.0) / 1000.0;
    // For example -0.0004 rounds to -0.0, which equals 0 and is replaced by a plain 0.0.
    return r == 0 ? 0.0 : r;  // no "-0.0"
}

std::string StableGuid(uint64_t seed, const std::string& objectPath) {
    // Two 64-bit FNV-1a hashes of the path, salted differently by the seed, then mixed (splitmix64).
    auto hash = [&](uint64_t salt) {
        uint64_t h = 0xcbf29ce484222325ull ^ salt;
        // Reading bytes as unsigned keeps the hash of non-ASCII paths the same whether or not the
        // platform's char is signed.
        for (unsigned char c : objectPath) h = (h ^ c) * 0x100000001b3ull;
        h += 0x9e3779b97f4a7c15ull;
        h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
        h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
        return h ^ (h >> 31);
    };
    // Seed 0 gives salts 1 and 2, seed 1 gives 3 and 4, so neighbouring seeds share none.
    uint64_t hi = hash(seed * 2 + 1), lo = hash(seed * 2 + 2);
    // These bits are the third printed group, which therefore starts with 4; the fourth group
    // starts with 8, 9, a or b.
    hi = (hi & ~0xf000ull) | 0x4000ull;              // version 4 layout
    lo = (lo & ~(0xc0ull << 56)) | (0x80ull << 56);  // variant 10xx
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", hi >> 32, (hi >> 16) & 0xffff, hi & 0xffff,
                       lo >> 48, lo & 0xffffffffffffull);
}

OJson Vec(float x, float y, float z) {
    return OJson::array({Round3(x), Round3(y), Round3(z)});
}

OJson Comp(const char* type) {
    OJson c;
    c["type"] = type;
    return c;
}

}  // namespace vb::citygen
