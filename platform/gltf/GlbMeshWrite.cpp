// Writing baked meshes as binary glTF.
#include <cstring>
#include <nlohmann/json.hpp>

#include "gltf/GlbFormat.h"
#include "gltf/GlbMesh.h"

namespace vb {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Serialises a mesh, and a palette image if there is one, into the bytes of one binary glTF file.
// Vertex data and indices are written to a scratch buffer, and BlobWriter::View copies each array
// into a shared blob and returns the index by which the JSON refers to it. The JSON links its
// parts by array position, so the order of the pushes matters. The blob must be complete and
// padded before the JSON text is made, and the text padded before the total size is summed.
void Append(std::vector<uint8_t>& out, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

void AppendU32(std::vector<uint8_t>& out, uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    out.insert(out.end(), b, b + 4);
}

// Little-endian floats, whatever the machine: the file is the same everywhere.
template <typename V>
void AppendFloats(std::vector<uint8_t>& out, const std::vector<V>& values) {
    for (const V& v : values)
        for (int i = 0; i < V::length(); ++i) {
            uint32_t bits;
            const float f = v[i];
            // Copies the bit pattern without breaking aliasing rules: 1.0f becomes 0x3F800000 and
            // is written as 00 00 80 3F.
            std::memcpy(&bits, &f, 4);
            AppendU32(out, bits);
        }
}

struct BlobWriter {
    std::vector<uint8_t> bin;
    OrderedJson views = OrderedJson::array();

    // Appends a buffer view (4-byte aligned) and returns its index.
    size_t View(const std::vector<uint8_t>& data, int target) {
        while (bin.size() % 4) bin.push_back(0);
        // The offset is read after the padding and before the append, so it marks where this data
        // starts. With 3 vertices, positions start at 0, normals at 36, texture coordinates at 72
        // and indices at 96.
        OrderedJson v = {{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", data.size()}};
        // Zero leaves the key out, as for the image, which is neither vertex nor index data.
        if (target) v["target"] = target;
        Append(bin, data.data(), data.size());
        views.push_back(std::move(v));
        return views.size() - 1;
    }
};

}  // namespace

std::optional<std::vector<uint8_t>> WriteGlbMesh(const Mesh& mesh, std::string_view name,
                                                 std::span<const uint8_t> palettePng, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::vector<uint8_t>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    const size_t n = mesh.VertexCount();
    // The bounds below start from the first vertex, so there must be one.
    if (n == 0) return fail("the mesh has no vertices");
    if (n > kGlbMaxVertices || mesh.Indices().size() > kGlbMaxIndices) return fail("the mesh is too large");
    // All three attribute accessors declare n elements; a shorter array would make its accessor
    // run past its view.
    if (mesh.Normals().size() != n || mesh.UVs().size() != n)
        return fail("the normals or texture coordinates do not match the vertices");

    BlobWriter blob;
    std::vector<uint8_t> data;
    AppendFloats(data, mesh.Vertices());
    const size_t positions = blob.View(data, glb::kArrayBuffer);
    data.clear();
    AppendFloats(data, mesh.Normals());
    const size_t normals = blob.View(data, glb::kArrayBuffer);
    data.clear();
    AppendFloats(data, mesh.UVs());
    const size_t uvs = blob.View(data, glb::kArrayBuffer);
    data.clear();
    for (uint32_t i : mesh.Indices()) AppendU32(data, i);
    const size_t indices = blob.View(data, glb::kElementArrayBuffer);

    // Starting from a vertex instead of zero keeps the box tight: x values 5 and 7 give 5..7, not
    // 0..7. glTF requires these bounds for positions.
    Vec3 lo = mesh.Vertices()[0], hi = lo;
    for (const Vec3& v : mesh.Vertices()) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    auto accessor = [](size_t view, size_t count, int componentType, const char* type) {
        return OrderedJson{
            {"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}};
    };
    OrderedJson accessors = OrderedJson::array();
    OrderedJson pos = accessor(positions, n, glb::kFloat, "VEC3");
    pos["min"] = {lo.x, lo.y, lo.z};
    pos["max"] = {hi.x, hi.y, hi.z};
    accessors.push_back(std::move(pos));
    accessors.push_back(accessor(normals, n, glb::kFloat, "VEC3"));
    accessors.push_back(accessor(uvs, n, glb::kFloat, "VEC2"));
    accessors.push_back(accessor(indices, mesh.Indices().size(), glb::kUnsignedInt, "SCALAR"));

    // These numbers are positions in `accessors`, so they must follow the order of the pushes
    // above.
    OrderedJson primitive = {{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}}},
                             {"indices", 3},
                             {"mode", glb::kTriangles}};
    // The JSON library turns a braced list of string-keyed pairs into an object and other lists
    // into arrays; the extra outer braces make one-element arrays.
    OrderedJson j = {{"asset", {{"version", "2.0"}, {"generator", "voxburg-bake"}}},
                     {"scene", 0},
                     {"scenes", {{{"nodes", {0}}}}},
                     {"nodes", {{{"name", std::string(name)}, {"mesh", 0}}}}};
    if (!palettePng.empty()) {
        const size_t image = blob.View(std::vector<uint8_t>(palettePng.begin(), palettePng.end()), 0);
        primitive["material"] = 0;
        j["materials"] = {
            {{"name", "palette"},
             {"pbrMetallicRoughness",
              {{"baseColorTexture", {{"index", 0}}}, {"metallicFactor", 0}, {"roughnessFactor", 1}}}}};
        j["textures"] = {{{"sampler", 0}, {"source", 0}}};
        j["samplers"] = {{{"magFilter", glb::kNearest},
                          {"minFilter", glb::kNearest},
                          {"wrapS", glb::kClampToEdge},
                          {"wrapT", glb::kClampToEdge}}};
        j["images"] = {{{"bufferView", image}, {"mimeType", "image/png"}}};
    }
    // `primitive` is already a JSON value, and braces alone around it could copy it instead of
    // wrapping it, hence the explicit array.
    j["meshes"] = {{{"name", std::string(name)}, {"primitives", OrderedJson::array({primitive})}}};
    j["accessors"] = std::move(accessors);
    j["bufferViews"] = std::move(blob.views);
    while (blob.bin.size() % 4) blob.bin.push_back(0);
    // An image can have any length, so this is taken after the padding: 108 bytes of mesh data and
    // a 101-byte image make 209, padded to 212.
    j["buffers"] = {{{"byteLength", blob.bin.size()}}};

    std::string text = j.dump();
    while (text.size() % 4) text.push_back(' ');  // the JSON chunk is padded with spaces
    std::vector<uint8_t> out;
    const size_t total =
        glb::kHeaderSize + glb::kChunkHeaderSize + text.size() + glb::kChunkHeaderSize + blob.bin.size();
    out.reserve(total);
    AppendU32(out, glb::kMagic);
    AppendU32(out, glb::kVersion);
    AppendU32(out, static_cast<uint32_t>(total));
    // A chunk's length counts its padded payload but not its own header, while the total above
    // counts both.
    AppendU32(out, static_cast<uint32_t>(text.size()));
    AppendU32(out, glb::kChunkJson);
    Append(out, text.data(), text.size());
    AppendU32(out, static_cast<uint32_t>(blob.bin.size()));
    AppendU32(out, glb::kChunkBin);
    Append(out, blob.bin.data(), blob.bin.size());
    return out;
}

}  // namespace vb
