/*
 * Turns the raw bytes of a .vox file into a VoxFile, or into a VoxError naming a chunk and a byte
 * offset. ReadVox checks the header and MAIN, then steps over the chunks inside it; each gets a
 * ChunkReader bounded to its own content, and ReadChunk picks the function that adds to the shared
 * Parse state. A SIZE must be completed by an XYZI before the next SIZE comes. Node chunks are
 * only collected on the way, because they may refer to nodes that come later. Finish makes the
 * checks that need the whole file and has ResolveSceneGraph order and link the nodes.
 */
#include "vox/VoxReader.h"

#include <fmt/format.h>

#include <cstring>
#include <limits>

#include "vox/VoxBytes.h"
#include "vox/VoxReaderDetail.h"

namespace vb {

namespace {

using voxbytes::ChunkReader;
using voxread::ParsedNode;

constexpr size_t kHeaderBytes = 8;        // "VOX " and the version
constexpr size_t kChunkHeaderBytes = 12;  // id, content size, children size
constexpr size_t kRgbaBytes = 256 * 4;
constexpr size_t kImapBytes = 256;

// Compares exactly four bytes without a terminator, so the caller must know that four bytes are
// readable at `p`.
bool IsId(const uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

VoxError FileError(size_t offset, std::string what) {
    return VoxError{"file", 0, offset, std::move(what)};
}

// The state of one pass over the chunks of MAIN.
struct Parse {
    VoxFile file;
    // In file order; ResolveSceneGraph sorts them by id.
    std::vector<ParsedNode> nodes;
    // True between a SIZE and its XYZI; `pending` holds usable dimensions only during that time.
    bool sizePending = false;
    size_t sizeOffset = 0;
    VoxModel pending;
    // -1 stands for no PACK so far. ReadPack accepts nothing below 1, so a real count cannot be
    // mistaken for it.
    int32_t packCount = -1;
    size_t packOffset = 0;
    bool haveRgba = false, haveImap = false;
};

bool ReadSize(ChunkReader& in, Parse& p) {
    if (p.sizePending) return in.Fail("a second SIZE before the XYZI of the first");
    int32_t s[3] = {0, 0, 0};
    for (int32_t& v : s)
        if (!in.Int32(v, "model size")) return false;
    // All three sides are read before the first is tested, so the message can show the whole size
    // and the offset 12 bytes back is that of the first side.
    for (int32_t v : s)
        if (v < 1 || v > kVoxMaxModelSide)
            return in.FailAt(in.Pos() - 12, fmt::format("model size {} x {} x {} is outside 1..{} per axis",
                                                        s[0], s[1], s[2], kVoxMaxModelSide));
    p.pending = VoxModel{s[0], s[1], s[2], {}};
    p.sizePending = true;
    // Back over the three sides and the chunk header to the chunk's first byte: a chunk at 20 has
    // its content at 32, the position is now 44, and 44 - 12 - 12 = 20.
    p.sizeOffset = in.Pos() - 12 - kChunkHeaderBytes;
    return true;
}

bool ReadXyzi(ChunkReader& in, Parse& p) {
    if (!p.sizePending) return in.Fail("voxels without a SIZE chunk before them");
    int32_t count = 0;
    // The resize and the copy below rely on this check: the count must not be negative, and that
    // many whole voxels must be present.
    if (!in.Count(count, sizeof(VoxVoxel), "voxel count", std::numeric_limits<int32_t>::max())) return false;
    VoxModel& m = p.pending;
    m.voxels.resize(static_cast<size_t>(count));
    // Copies the records as they are, so VoxVoxel must keep the file's layout. An empty vector may
    // have a null data(), which memcpy must not get even for zero bytes.
    if (count > 0) std::memcpy(m.voxels.data(), in.Here(), static_cast<size_t>(count) * sizeof(VoxVoxel));
    const auto sx = static_cast<unsigned>(m.sizeX), sy = static_cast<unsigned>(m.sizeY),
               sz = static_cast<unsigned>(m.sizeZ);
    // One branch-free test per voxel; the slow search for the culprit runs only on a bad file.
    unsigned bad = 0;
    // Sides count from 1 and coordinates from 0: in a model 10 wide, x = 9 passes and x = 10 sets
    // `bad`.
    for (const VoxVoxel& v : m.voxels) bad |= (v.x >= sx) | (v.y >= sy) | (v.z >= sz);
    if (bad) {
        // The voxels were copied through Here(), so the position is still that of the first one
        // and voxel i starts i records further on.
        for (size_t i = 0; i < m.voxels.size(); ++i) {
            const VoxVoxel& v = m.voxels[i];
            if (v.x >= sx || v.y >= sy || v.z >= sz)
                return in.FailAt(in.Pos() + i * sizeof(VoxVoxel),
                                 fmt::format("voxel {} at ({}, {}, {}) lies outside the {} x {} x {} model",
                                             i, v.x, v.y, v.z, sx, sy, sz));
        }
    }
    // The place in this list is the model's id: shape nodes refer to models by their order in the
    // file.
    p.file.models.push_back(std::move(m));
    p.pending = {};
    p.sizePending = false;
    return true;
}

bool ReadRgba(ChunkReader& in, Parse& p) {
    if (p.haveRgba) return in.Fail("a second palette");
    if (in.Remaining() != kRgbaBytes)
        return in.Fail(fmt::format("palette has {} bytes, {} expected", in.Remaining(), kRgbaBytes));
    std::memcpy(p.file.palette.rgba.data(), in.Here(), kRgbaBytes);
    p.file.palette.fromFile = true;
    p.haveRgba = true;
    return true;
}

bool ReadImap(ChunkReader& in, Parse& p) {
    if (p.haveImap) return in.Fail("a second palette order map");
    if (in.Remaining() != kImapBytes)
        return in.Fail(
            fmt::format("palette order map has {} bytes, {} expected", in.Remaining(), kImapBytes));
    std::array<uint8_t, 256> map{};
    std::memcpy(map.data(), in.Here(), kImapBytes);
    p.file.imap = map;
    p.haveImap = true;
    return true;
}

bool ReadPack(ChunkReader& in, Parse& p) {
    if (p.packCount >= 0) return in.Fail("a second PACK");
    p.packOffset = in.Pos() - kChunkHeaderBytes;
    if (!in.Int32(p.packCount, "model count")) return false;
    // A stored -1 must not get through, or Finish would take the file for one without PACK.
    if (p.packCount < 1)
        return in.FailAt(in.Pos() - 4, fmt::format("model count {} is not positive", p.packCount));
    return true;
}

// The node keeps `chunk` as a view, so it must outlive `p.nodes`; ReadChunk passes string
// literals.
bool ReadNode(ChunkReader& in, Parse& p, std::string_view chunk) {
    ParsedNode n;
    n.offset = in.Pos() - kChunkHeaderBytes;
    n.chunk = chunk;
    bool ok;
    if (chunk == "nTRN")
        ok = voxread::ReadTransform(in, n);
    else if (chunk == "nGRP")
        ok = voxread::ReadGroup(in, n);
    else
        ok = voxread::ReadShape(in, n);
    if (ok) p.nodes.push_back(std::move(n));
    return ok;
}

// Dispatches one chunk of MAIN; `in` covers its content.
bool ReadChunk(const uint8_t* id, ChunkReader& in, Parse& p) {
    if (IsId(id, "SIZE")) return ReadSize(in, p);
    if (IsId(id, "XYZI")) return ReadXyzi(in, p);
    if (IsId(id, "RGBA")) return ReadRgba(in, p);
    if (IsId(id, "IMAP")) return ReadImap(in, p);
    if (IsId(id, "PACK")) return ReadPack(in, p);
    if (IsId(id, "nTRN")) return ReadNode(in, p, "nTRN");
    if (IsId(id, "nGRP")) return ReadNode(in, p, "nGRP");
    if (IsId(id, "nSHP")) return ReadNode(in, p, "nSHP");
    if (IsId(id, "LAYR")) {
        VoxLayer layer;
        if (!voxread::ReadLayer(in, layer)) return false;
        p.file.layers.push_back(std::move(layer));
        return true;
    }
    return true;  // materials, render settings, cameras, notes...: not used, skipped by size
}

// What can only be judged after the last chunk. The model checks come before the scene graph,
// whose shapes are tested against the finished model list.
bool Finish(Parse& p, VoxError& error) {
    if (p.sizePending) {
        error = VoxError{"SIZE", p.sizeOffset, p.sizeOffset, "a model size without its XYZI chunk"};
        return false;
    }
    if (p.file.models.empty()) {
        error = FileError(kHeaderBytes, "no model in the file (no SIZE and XYZI chunks)");
        return false;
    }
    // Compared here and not in ReadPack, so PACK may stand before or after the models it counts.
    if (p.packCount >= 0 && static_cast<size_t>(p.packCount) != p.file.models.size()) {
        error = VoxError{"PACK", p.packOffset, p.packOffset + kChunkHeaderBytes,
                         fmt::format("says {} models, the file has {}", p.packCount, p.file.models.size())};
        return false;
    }
    return voxread::ResolveSceneGraph(p.nodes, p.file, error);
}

}  // namespace

std::optional<VoxFile> ReadVox(std::span<const uint8_t> bytes, VoxError& error) {
    const uint8_t* data = bytes.data();
    const size_t size = bytes.size();
    // The size test goes first because an empty span may have no data to look at. A short file
    // that does start with the magic number is reported as truncated by the next check instead.
    if (size < 4 || !IsId(data, "VOX ")) {
        error = FileError(0, "magic number mismatch (not a .vox file)");
        return std::nullopt;
    }
    if (size < kHeaderBytes + kChunkHeaderBytes) {
        error = FileError(size,
                          fmt::format("truncated: {} bytes, too short for the header and MAIN chunk", size));
        return std::nullopt;
    }
    Parse p;
    // memcpy because the bytes need not be aligned for an int32_t; the same holds for the chunk
    // sizes below.
    std::memcpy(&p.file.version, data + 4, 4);
    if (p.file.version != 150 && p.file.version != 200) {
        error = FileError(4, fmt::format("version {} (150 and 200 are read)", p.file.version));
        return std::nullopt;
    }
    const size_t mainAt = kHeaderBytes;
    if (!IsId(data + mainAt, "MAIN")) {
        error = VoxError{voxbytes::ChunkName(data + mainAt), mainAt, mainAt, "the first chunk is not MAIN"};
        return std::nullopt;
    }
    int32_t mainContent = 0, mainChildren = 0;
    std::memcpy(&mainContent, data + mainAt + 4, 4);
    std::memcpy(&mainChildren, data + mainAt + 8, 4);
    // Added in 64 bits, so two large sizes cannot wrap: content 0 and children 100 give 8 + 12 + 0
    // + 100 = 120. A negative size makes the sum meaningless, which is why the signs are tested
    // before it is compared. Bytes after this end are ignored.
    const uint64_t mainEnd = uint64_t{mainAt} + kChunkHeaderBytes + static_cast<uint64_t>(mainContent) +
                             static_cast<uint64_t>(mainChildren);
    if (mainContent < 0 || mainChildren < 0 || mainEnd > size) {
        error = VoxError{
            "MAIN", mainAt, mainAt + 4,
            fmt::format("truncated file: MAIN claims {} + {} bytes, the file has {} after its header",
                        mainContent, mainChildren, size - mainAt - kChunkHeaderBytes)};
        return std::nullopt;
    }
    // Content of MAIN itself is passed over; the chunks of interest are its children.
    size_t pos = mainAt + kChunkHeaderBytes + static_cast<size_t>(mainContent);
    const auto end = static_cast<size_t>(mainEnd);
    while (pos < end) {
        if (end - pos < kChunkHeaderBytes) {
            error = VoxError{"MAIN", mainAt, pos,
                             fmt::format("{} bytes left inside MAIN, too few for a chunk header", end - pos)};
            return std::nullopt;
        }
        const uint8_t* id = data + pos;
        int32_t content = 0, children = 0;
        std::memcpy(&content, data + pos + 4, 4);
        std::memcpy(&children, data + pos + 8, 4);
        // Measured against the end of MAIN, not of the file, so no chunk can reach past its
        // parent.
        const uint64_t chunkEnd = uint64_t{pos} + kChunkHeaderBytes + static_cast<uint64_t>(content) +
                                  static_cast<uint64_t>(children);
        if (content < 0 || children < 0 || chunkEnd > end) {
            error = VoxError{voxbytes::ChunkName(id), pos, pos + 4,
                             fmt::format("claims {} + {} bytes, only {} are left in the file", content,
                                         children, end - pos - kChunkHeaderBytes)};
            return std::nullopt;
        }
        const size_t contentAt = pos + kChunkHeaderBytes;
        // The reader stops at the end of the content; nested children of the chunk stay out of its
        // sight and are stepped over below.
        ChunkReader in(data, contentAt, contentAt + static_cast<size_t>(content), voxbytes::ChunkName(id));
        if (!ReadChunk(id, in, p)) {
            error = in.Error();
            return std::nullopt;
        }
        // Moves on by the declared sizes, however much was read, so extra bytes at the end of a
        // chunk do no harm. Each step is at least 12 bytes, so the loop ends.
        pos = static_cast<size_t>(chunkEnd);
    }
    if (!Finish(p, error)) return std::nullopt;
    // A member of a local is not moved implicitly on return; without std::move the whole file
    // would be copied.
    return std::move(p.file);
}

}  // namespace vb
