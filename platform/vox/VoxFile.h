#pragma once
// What a .vox file holds, as read: its models (voxels in file axes, z up), palette, display order map,
// scene graph and layers. Chunks the game never uses (materials, render settings, cameras, notes) are not
// kept. A VoxFile that came out of ReadVox is consistent: sizes in range, every voxel inside its model,
// node ids dense (node i is nodes[i]), every reference pointing at a node of the right kind, every node
// reached from node 0 and no node its own ancestor. A group or shape may be shared by several transforms:
// each reference shows it once more.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vb {

// Voxel coordinates are single bytes, so no model can be larger than this on any axis.
inline constexpr int kVoxMaxModelSide = 256;  // cells

// One voxel as stored in an XYZI chunk: position inside the model and palette index (0 never shows).
struct VoxVoxel {
    uint8_t x = 0, y = 0, z = 0, color = 0;
    friend bool operator==(const VoxVoxel&, const VoxVoxel&) = default;
};
static_assert(sizeof(VoxVoxel) == 4, "voxels are copied straight from the file");

struct VoxModel {
    int sizeX = 0, sizeY = 0, sizeZ = 0;  // file axes, 1..256 each
    std::vector<VoxVoxel> voxels;
    friend bool operator==(const VoxModel&, const VoxModel&) = default;
};

// The 256 entries of an RGBA chunk, each packed as r | g << 8 | b << 16 | a << 24. Entry i is the colour of
// palette index i + 1; the last entry belongs to no index.
struct VoxPalette {
    std::array<uint32_t, 256> rgba = DefaultRgba();
    bool fromFile = false;  // false: the editor's default palette (the file had no RGBA chunk)

    // The colour of palette index 1..255 (index 0, empty, is transparent black).
    uint32_t Color(int index) const { return index >= 1 && index <= 255 ? rgba[index - 1] : 0u; }
    static std::array<uint32_t, 256> DefaultRgba();
    friend bool operator==(const VoxPalette&, const VoxPalette&) = default;
};

// A signed permutation of the axes packed in one byte: bits 0-1 and 2-3 give the column of the non-zero
// entry of rows 0 and 1 (row 2 takes the remaining column), bits 4, 5, 6 make rows 0, 1, 2 negative.
inline constexpr uint8_t kVoxIdentityRotation = 0x04;

struct VoxFrame {
    int frameIndex = 0;                       // "_f": the animation frame this pose belongs to
    uint8_t rotation = kVoxIdentityRotation;  // "_r"
    int32_t tx = 0, ty = 0, tz = 0;           // "_t", in cells, file axes
    friend bool operator==(const VoxFrame&, const VoxFrame&) = default;
};

struct VoxShapeModel {
    int modelId = 0;
    int frameIndex = 0;  // "_f"
    friend bool operator==(const VoxShapeModel&, const VoxShapeModel&) = default;
};

enum class VoxNodeKind : uint8_t { Transform, Group, Shape };

// A scene graph node. Transform nodes use name, hidden, childId, layerId and frames; group nodes use
// children (transform nodes); shape nodes use models.
struct VoxNode {
    VoxNodeKind kind = VoxNodeKind::Transform;
    std::string name;     // "_name"
    bool hidden = false;  // "_hidden"
    int childId = -1;
    int layerId = -1;
    std::vector<VoxFrame> frames;
    std::vector<int> children;
    std::vector<VoxShapeModel> models;
    friend bool operator==(const VoxNode&, const VoxNode&) = default;
};

struct VoxLayer {
    int id = 0;
    std::string name;
    bool hidden = false;
    friend bool operator==(const VoxLayer&, const VoxLayer&) = default;
};

struct VoxFile {
    int version = 150;
    std::vector<VoxModel> models;
    VoxPalette palette;
    std::optional<std::array<uint8_t, 256>>
        imap;                    // display order of the palette; colours do not depend on it
    std::vector<VoxNode> nodes;  // empty: no scene graph
    std::vector<VoxLayer> layers;
    // Byte offset of each node's chunk (for messages about the scene); not part of the file's content.
    std::vector<size_t> nodeOffsets;

    bool HasSceneGraph() const { return !nodes.empty(); }
    // Equal content; where the chunks sat in the file does not matter.
    friend bool operator==(const VoxFile& a, const VoxFile& b) {
        return a.version == b.version && a.models == b.models && a.palette == b.palette && a.imap == b.imap &&
               a.nodes == b.nodes && a.layers == b.layers;
    }
};

// Why a file was rejected: the chunk, where it starts, and the exact byte the fault was found at.
struct VoxError {
    std::string chunk;  // "XYZI", "nTRN", "file" for the header
    size_t chunkOffset = 0;
    size_t offset = 0;
    std::string what;

    // "XYZI chunk at byte 1032, byte 1108: voxel 19 lies outside the 32 x 32 x 40 model"
    std::string Text() const;
};

}  // namespace vb
