/*
 * Builds the bytes of a .vox file from small pieces that nest. Put, Ints, Cat and Dict assemble
 * the content, Chunk wraps it in a header with the lengths worked out, and File places the chunks
 * under MAIN. Nothing is checked, so tests can also write counts, ids and sizes that a reader must
 * refuse.
 */
#pragma once
// Hand-made .vox bytes for tests: chunks, strings and dictionaries laid out exactly as written here.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vb::test {

using Bytes = std::vector<uint8_t>;

inline void Put(Bytes& b, int32_t v) {
    uint8_t raw[4];
    // Copies the integer in the byte order of the host, which on a little-endian machine is the
    // order .vox files use.
    std::memcpy(raw, &v, 4);
    b.insert(b.end(), raw, raw + 4);
}
inline void Put(Bytes& b, const std::string& s) {
    Put(b, static_cast<int32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}
inline Bytes Ints(std::initializer_list<int32_t> v) {
    Bytes b;
    for (int32_t x : v) Put(b, x);
    return b;
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}
inline Bytes Dict(const std::vector<std::pair<std::string, std::string>>& pairs) {
    Bytes b;
    Put(b, static_cast<int32_t>(pairs.size()));
    for (const auto& [k, v] : pairs) {
        Put(b, k);
        Put(b, v);
    }
    return b;
}
// The id must have at least four characters. The header takes 12 bytes: the id, the content length
// and the length of the child chunks, which follow the content.
inline Bytes Chunk(const char* id, const Bytes& content, const Bytes& children = {}) {
    Bytes b(id, id + 4);
    Put(b, static_cast<int32_t>(content.size()));
    Put(b, static_cast<int32_t>(children.size()));
    b.insert(b.end(), content.begin(), content.end());
    b.insert(b.end(), children.begin(), children.end());
    return b;
}
inline Bytes File(const Bytes& mainChildren, int32_t version = 150) {
    Bytes b{'V', 'O', 'X', ' '};
    Put(b, version);
    // MAIN starts at byte 8, after the magic and the version, and has no content of its own.
    const Bytes main = Chunk("MAIN", {}, mainChildren);
    b.insert(b.end(), main.begin(), main.end());
    return b;
}
inline Bytes Size(int32_t x, int32_t y, int32_t z) {
    return Chunk("SIZE", Ints({x, y, z}));
}
struct V {
    uint8_t x, y, z, c;
};
inline Bytes Xyzi(const std::vector<V>& voxels) {
    Bytes b;
    Put(b, static_cast<int32_t>(voxels.size()));
    for (const V& v : voxels) b.insert(b.end(), {v.x, v.y, v.z, v.c});
    return Chunk("XYZI", b);
}
// A transform node: id, attributes, child, reserved -1, layer, one frame.
inline Bytes Trn(int32_t id, int32_t child,
                 const std::vector<std::pair<std::string, std::string>>& frame = {},
                 const std::vector<std::pair<std::string, std::string>>& attrs = {}, int32_t layer = -1) {
    return Chunk("nTRN", Cat({Ints({id}), Dict(attrs), Ints({child, -1, layer, 1}), Dict(frame)}));
}
inline Bytes Grp(int32_t id, const std::vector<int32_t>& children) {
    Bytes b = Cat({Ints({id}), Dict({})});
    Put(b, static_cast<int32_t>(children.size()));
    for (int32_t c : children) Put(b, c);
    return Chunk("nGRP", b);
}
inline Bytes Shp(int32_t id, int32_t model) {
    // The 1 is the number of models; the model id is followed by a dictionary of its own, left
    // empty.
    return Chunk("nSHP", Cat({Ints({id}), Dict({}), Ints({1, model}), Dict({})}));
}

}  // namespace vb::test
