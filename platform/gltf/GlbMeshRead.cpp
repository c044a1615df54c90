// Reading baked meshes from binary glTF. The file is treated as hostile: the header, both chunks, every
// accessor and buffer view are checked against the bytes that are there before anything is read.
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>

#include "gltf/GlbFormat.h"
#include "gltf/GlbMesh.h"

namespace vb {

namespace {

using Json = nlohmann::json;

// Assembles little-endian bytes, whatever the machine's byte order or the pointer's alignment. The
// casts come before the shifts because a top byte of 128 or more, shifted by 24 as an int, would
// reach the sign bit.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

float F32(const uint8_t* p) {
    const uint32_t bits = U32(p);
    float f;
    // Copies the bit pattern; reading it through a float pointer would break the aliasing rules.
    std::memcpy(&f, &bits, 4);
    return f;
}

// A non-negative whole number under `key`, or `fallback` when absent; false when present but not one.
bool Index(const Json& obj, const char* key, uint64_t& out, std::optional<uint64_t> fallback = std::nullopt) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (!fallback) return false;
        out = *fallback;
        return true;
    }
    // The parser stores non-negative integers as unsigned, so -1, 3.0 and "3" are refused alike.
    // `out` is left unwritten on failure and must not be read then.
    if (!it->is_number_unsigned()) return false;
    out = it->get<uint64_t>();
    return true;
}

// The element of array `key` at `index`, when it is an object.
const Json* Element(const Json& obj, const char* key, uint64_t index) {
    auto it = obj.find(key);
    // The index is compared in 64 bits before the cast, so a huge one cannot be cut down to a
    // valid element where size_t is 32 bits.
    if (it == obj.end() || !it->is_array() || index >= it->size()) return nullptr;
    const Json& e = (*it)[static_cast<size_t>(index)];
    return e.is_object() ? &e : nullptr;
}

// What Read hands on after its checks: `count` elements that start at `data`, `stride` bytes
// apart. It points into the caller's file bytes and owns nothing.
struct Accessor {
    const uint8_t* data = nullptr;
    uint64_t count = 0;
    uint64_t stride = 0;
    int componentType = 0;
    int components = 0;
};

// Bytes per component. Zero marks a type this reader does not take, the signed integer ones among
// them, and Read turns it into an error.
int ComponentSize(int componentType) {
    switch (componentType) {
        case glb::kUnsignedByte:
            return 1;
        case glb::kUnsignedShort:
            return 2;
        case glb::kUnsignedInt:
        case glb::kFloat:
            return 4;
        default:
            return 0;
    }
}

int Components(const std::string& type) {
    if (type == "SCALAR") return 1;
    if (type == "VEC2") return 2;
    if (type == "VEC3") return 3;
    if (type == "VEC4") return 4;
    return 0;
}

// Resolves accessors to bytes. Read makes the checks on the layout, and Floats and Indices go
// through it before they copy, so their loops need no bounds tests. The first failed check writes
// its reason into `why` and returns false.
class GlbReader {
public:
    GlbReader(const Json& j, std::span<const uint8_t> bin) : m_j(j), m_bin(bin) {}

    // The accessor `index`, of `components` components (0: any), read through its buffer view.
    bool Read(uint64_t index, int components, Accessor& out, std::string& why) const {
        const std::string what = "accessor " + std::to_string(index);
        const Json* acc = Element(m_j, "accessors", index);
        if (!acc) return Fail(why, what + " does not exist");
        if (acc->contains("sparse")) return Fail(why, what + " is sparse, which is not supported");
        uint64_t viewIndex, offset, count, type;
        // glTF allows an accessor without a buffer view; here it is an error, because there would
        // be no bytes to copy.
        if (!Index(*acc, "bufferView", viewIndex)) return Fail(why, what + " has no buffer view");
        if (!Index(*acc, "byteOffset", offset, 0) || !Index(*acc, "count", count) ||
            !Index(*acc, "componentType", type))
            return Fail(why, what + " has a malformed offset, count or component type");
        auto t = acc->find("type");
        out.components = t != acc->end() && t->is_string() ? Components(t->get<std::string>()) : 0;
        out.componentType = static_cast<int>(type);
        const int size = ComponentSize(out.componentType);
        if (!size || !out.components) return Fail(why, what + " has an unknown type");
        if (components && out.components != components)
            return Fail(why, what + " has " + std::to_string(out.components) + " components, not " +
                                 std::to_string(components));
        // Refusing zero keeps count - 1 below from wrapping round, and the upper limit bounds the
        // later resize.
        if (count == 0 || count > kGlbMaxIndices) return Fail(why, what + " has a count out of range");
        out.count = count;

        const std::string viewWhat = "buffer view " + std::to_string(viewIndex);
        const Json* view = Element(m_j, "bufferViews", viewIndex);
        if (!view) return Fail(why, what + " names a missing buffer view");
        uint64_t buffer, viewOffset, viewLength, stride;
        if (!Index(*view, "buffer", buffer) || buffer != 0)
            return Fail(why, viewWhat + " is not in the file's binary chunk");
        if (!Index(*view, "byteOffset", viewOffset, 0) || !Index(*view, "byteLength", viewLength) ||
            !Index(*view, "byteStride", stride, 0))
            return Fail(why, viewWhat + " has a malformed offset, length or stride");
        // Compared by subtraction, after the offset is known to fit, because viewOffset +
        // viewLength could wrap round in 64 bits.
        if (viewOffset > m_bin.size() || viewLength > m_bin.size() - viewOffset)
            return Fail(why, viewWhat + " runs past the binary chunk");
        const uint64_t element = static_cast<uint64_t>(size) * static_cast<uint64_t>(out.components);
        // A missing or zero stride means the elements are packed: three floats give 12.
        if (stride == 0) stride = element;
        if (stride < element || stride > 255) return Fail(why, viewWhat + " has a stride out of range");
        // count <= 3 << 24 and stride <= 255: no overflow in 64 bits.
        const uint64_t span = offset + stride * (count - 1) + element;
        // The offset is tested by itself as well: one close to the 64-bit limit could wrap the sum
        // round to a small span.
        if (offset > viewLength || span > viewLength) return Fail(why, what + " runs past its buffer view");
        out.data = m_bin.data() + viewOffset + offset;
        out.stride = stride;
        return true;
    }

    // The vector type sets how many components the accessor must have, so Vec3 takes VEC3 and
    // nothing else.
    template <typename V>
    bool Floats(uint64_t index, std::vector<V>& out, std::string& why) const {
        Accessor a;
        if (!Read(index, V::length(), a, why)) return false;
        if (a.componentType != glb::kFloat)
            return Fail(why, "accessor " + std::to_string(index) + " is not float");
        out.resize(static_cast<size_t>(a.count));
        // Steps by the stride, so interleaved attributes work: with stride 24, y of vertex 2 is at
        // byte 2 * 24 + 4 = 52.
        for (uint64_t i = 0; i < a.count; ++i)
            for (int k = 0; k < V::length(); ++k)
                out[i][k] = F32(a.data + i * a.stride + 4u * static_cast<unsigned>(k));
        return true;
    }

    // Widens the three index sizes to 32 bits. The values themselves are not compared with the
    // vertex count here; ReadGlbMesh does that once both lists are known.
    bool Indices(uint64_t index, std::vector<uint32_t>& out, std::string& why) const {
        Accessor a;
        if (!Read(index, 1, a, why)) return false;
        // A float is four bytes like a 32-bit index, so without this test U32 would take 1.0 for
        // index 1065353216.
        if (a.componentType == glb::kFloat) return Fail(why, "the indices are not whole numbers");
        out.resize(static_cast<size_t>(a.count));
        for (uint64_t i = 0; i < a.count; ++i) {
            const uint8_t* p = a.data + i * a.stride;
            out[i] = a.componentType == glb::kUnsignedByte    ? p[0]
                     : a.componentType == glb::kUnsignedShort ? static_cast<uint32_t>(p[0] | p[1] << 8)
                                                              : U32(p);
        }
        return true;
    }

    // Returns false so that a check can store its reason and leave in one statement.
    static bool Fail(std::string& why, std::string text) {
        why = std::move(text);
        return false;
    }

private:
    // A reference and a view, not copies: the parsed JSON and the file bytes must outlive the
    // reader.
    const Json& m_j;
    std::span<const uint8_t> m_bin;
};

// The counterpart for the outer function; the caller may pass null when it does not want the
// reason.
std::shared_ptr<Mesh> Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return nullptr;
}

}  // namespace

// Works from the outside in: header, JSON chunk, binary chunk, then the primitive and its
// accessors. The mesh is created after the last check, so a failure returns null and no
// half-filled mesh. The result holds its own copies, and `bytes` may go once this returns.
std::shared_ptr<Mesh> ReadGlbMesh(std::span<const uint8_t> bytes, const std::string& name,
                                  std::string* error) {
    constexpr size_t kFirstChunk = glb::kHeaderSize + glb::kChunkHeaderSize;
    if (bytes.size() < kFirstChunk) return Fail(error, "shorter than a glTF header");
    if (U32(bytes.data()) != glb::kMagic) return Fail(error, "not a binary glTF file (magic mismatch)");
    if (U32(bytes.data() + 4) != glb::kVersion)
        return Fail(error, "glTF version " + std::to_string(U32(bytes.data() + 4)) + ", not 2");
    const uint32_t length = U32(bytes.data() + 8);
    // The lower bound matters too: a length under 20, the header and first chunk header together,
    // would make the subtraction below wrap round.
    if (length > bytes.size() || length < kFirstChunk)
        return Fail(error, "the header says " + std::to_string(length) + " bytes, the file has " +
                               std::to_string(bytes.size()));
    // From here on bytes after the declared length do not count, even if the file has more.
    bytes = bytes.first(length);
    const uint32_t jsonLength = U32(bytes.data() + 12);
    if (U32(bytes.data() + 16) != glb::kChunkJson) return Fail(error, "the first chunk is not JSON");
    if (jsonLength > bytes.size() - kFirstChunk)
        return Fail(error, "the JSON chunk runs past the end of the file");
    const auto* text = reinterpret_cast<const char*>(bytes.data() + kFirstChunk);
    // The last argument turns exceptions off: malformed text gives a discarded value, tested next.
    const Json j = Json::parse(text, text + jsonLength, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return Fail(error, "the JSON chunk is not a JSON object");

    std::span<const uint8_t> bin;
    const size_t binAt = kFirstChunk + jsonLength;
    // A file without a binary chunk is not refused yet: `bin` stays empty and the first accessor
    // fails, since it needs at least one element.
    if (bytes.size() - binAt >= glb::kChunkHeaderSize && U32(bytes.data() + binAt + 4) == glb::kChunkBin) {
        const uint32_t binLength = U32(bytes.data() + binAt);
        if (binLength > bytes.size() - binAt - glb::kChunkHeaderSize)
            return Fail(error, "the binary chunk runs past the end of the file");
        bin = bytes.subspan(binAt + glb::kChunkHeaderSize, binLength);
    }
    if (const Json* buffer = Element(j, "buffers", 0)) {
        if (buffer->contains("uri")) return Fail(error, "the mesh data lies outside the file");
        uint64_t declared;
        // The chunk may be padded beyond the buffer's declared length; the padding is cut off so
        // that views cannot reach it. A larger declared length changes nothing, because views are
        // checked against the real bytes.
        if (Index(*buffer, "byteLength", declared) && declared < bin.size())
            bin = bin.first(static_cast<size_t>(declared));
    }

    const Json* meshJson = Element(j, "meshes", 0);
    const Json* primitive = meshJson ? Element(*meshJson, "primitives", 0) : nullptr;
    if (!primitive) return Fail(error, "there is no mesh primitive");
    uint64_t mode;
    // glTF takes a missing mode to mean triangles.
    if (!Index(*primitive, "mode", mode, glb::kTriangles) || mode != glb::kTriangles)
        return Fail(error, "the primitive is not a triangle list");
    auto attrs = primitive->find("attributes");
    if (attrs == primitive->end() || !attrs->is_object())
        return Fail(error, "the primitive has no attributes");

    GlbReader reader(j, bin);
    std::string why;
    uint64_t index;
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    if (!Index(*attrs, "POSITION", index)) return Fail(error, "the primitive has no positions");
    if (!reader.Floats(index, positions, why)) return Fail(error, why);
    // Read allows as many elements as there may be indices, three times the vertex limit, so
    // positions need this tighter test.
    if (positions.size() > kGlbMaxVertices) return Fail(error, "too many vertices");
    // Normals are optional, but once named they must be readable. If the entry is not an index the
    // reader has not run and `why` is empty, hence the fallback text.
    if (attrs->contains("NORMAL") && (!Index(*attrs, "NORMAL", index) || !reader.Floats(index, normals, why)))
        return Fail(error, why.empty() ? "malformed normals" : why);
    if (attrs->contains("TEXCOORD_0") &&
        (!Index(*attrs, "TEXCOORD_0", index) || !reader.Floats(index, uvs, why)))
        return Fail(error, why.empty() ? "malformed texture coordinates" : why);
    // An accessor with no elements was refused earlier, so an empty list here means the attribute
    // is absent.
    if ((!normals.empty() && normals.size() != positions.size()) ||
        (!uvs.empty() && uvs.size() != positions.size()))
        return Fail(error, "the attributes differ in count");

    std::vector<uint32_t> indices;
    if (primitive->contains("indices")) {
        if (!Index(*primitive, "indices", index) || !reader.Indices(index, indices, why))
            return Fail(error, why.empty() ? "malformed indices" : why);
    } else {
        // Without indices each three vertices in turn are a triangle; numbering them 0, 1, 2 and
        // so on lets both checks below serve this case as well.
        indices.resize(positions.size());
        for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint32_t>(i);
    }
    if (indices.size() % 3) return Fail(error, "the index count is not a multiple of three");
    for (uint32_t i : indices)
        if (i >= positions.size()) return Fail(error, "an index points past the vertices");

    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(std::move(positions));
    // Absent normals or texture coordinates are left unset rather than passed on as empty lists.
    if (!normals.empty()) mesh->SetNormals(std::move(normals));
    if (!uvs.empty()) mesh->SetUVs(std::move(uvs));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

}  // namespace vb
