/*
 * Turns a VoxFile into the bytes of a .vox file, in one pass over a growing ByteSink. WriteVox
 * writes the header and an outer MAIN chunk, then models, nodes, layers, palette and order map as
 * chunks inside it. Sizes are not computed ahead: each is written as 0 and patched once the bytes
 * after it are known. The finished buffer is parsed again with ReadVox before it is returned, so
 * the checks on the input happen there and not while writing.
 */
#include "vox/VoxWriter.h"

#include <fmt/format.h>

#include <string>

#include "vox/VoxBytes.h"
#include "vox/VoxReader.h"

namespace vb {

namespace {

using voxbytes::ByteSink;

// A chunk whose content size is filled in when it ends.
class ChunkScope {
public:
    // The first 0 is the content size, patched later at m_sizeAt; the second is the size of child
    // chunks, which stays 0 because these chunks have none.
    ChunkScope(ByteSink& out, const char* id) : m_out(out) {
        out.Id(id);
        m_sizeAt = out.Size();
        out.Int32(0);
        out.Int32(0);
    }
    // The 8 bytes are the two size fields themselves. A SIZE chunk holds three 4-byte numbers, so
    // the sink ends at m_sizeAt + 20 and the patch writes 12.
    ~ChunkScope() { m_out.PatchInt32(m_sizeAt, static_cast<int32_t>(m_out.Size() - m_sizeAt - 8)); }
    ChunkScope(const ChunkScope&) = delete;
    ChunkScope& operator=(const ChunkScope&) = delete;

private:
    ByteSink& m_out;
    size_t m_sizeAt;
};

using Pairs = std::vector<std::pair<const char*, std::string>>;

void Dict(ByteSink& out, const Pairs& pairs) {
    out.Int32(static_cast<int32_t>(pairs.size()));
    for (const auto& [k, v] : pairs) {
        out.String(k);
        out.String(v);
    }
}

void NameHidden(Pairs& pairs, const std::string& name, bool hidden) {
    if (!name.empty()) pairs.emplace_back("_name", name);
    if (hidden) pairs.emplace_back("_hidden", "1");
}

// The id written is the node's index in file.nodes, so childId and children must hold indexes into
// that same vector.
void WriteNode(ByteSink& out, int id, const VoxNode& n) {
    if (n.kind == VoxNodeKind::Transform) {
        ChunkScope chunk(out, "nTRN");
        out.Int32(id);
        Pairs attrs;
        NameHidden(attrs, n.name, n.hidden);
        Dict(out, attrs);
        out.Int32(n.childId);
        out.Int32(-1);  // reserved
        out.Int32(n.layerId);
        out.Int32(static_cast<int32_t>(n.frames.size()));
        for (const VoxFrame& f : n.frames) {
            Pairs p;
            if (f.rotation != kVoxIdentityRotation) p.emplace_back("_r", std::to_string(f.rotation));
            // One non-zero part writes all three: a move of 5 along y alone gives "0 5 0".
            if (f.tx || f.ty || f.tz) p.emplace_back("_t", fmt::format("{} {} {}", f.tx, f.ty, f.tz));
            if (f.frameIndex) p.emplace_back("_f", std::to_string(f.frameIndex));
            Dict(out, p);
        }
    } else if (n.kind == VoxNodeKind::Group) {
        ChunkScope chunk(out, "nGRP");
        out.Int32(id);
        Dict(out, {});
        out.Int32(static_cast<int32_t>(n.children.size()));
        for (int c : n.children) out.Int32(c);
    } else {
        ChunkScope chunk(out, "nSHP");
        out.Int32(id);
        Dict(out, {});
        out.Int32(static_cast<int32_t>(n.models.size()));
        for (const VoxShapeModel& m : n.models) {
            out.Int32(m.modelId);
            Pairs p;
            if (m.frameIndex) p.emplace_back("_f", std::to_string(m.frameIndex));
            Dict(out, p);
        }
    }
}

}  // namespace

std::optional<std::vector<uint8_t>> WriteVox(const VoxFile& file, VoxError& error) {
    ByteSink out;
    out.Id("VOX ");
    out.Int32(file.version);
    {
        // MAIN is written by hand because its chunks count as children, while ChunkScope patches
        // the content size.
        out.Id("MAIN");
        out.Int32(0);
        const size_t childrenAt = out.Size();
        out.Int32(0);
        for (const VoxModel& m : file.models) {
            {
                // The inner braces end SIZE before XYZI begins; otherwise SIZE would count the
                // voxels as its own content.
                ChunkScope chunk(out, "SIZE");
                out.Int32(m.sizeX);
                out.Int32(m.sizeY);
                out.Int32(m.sizeZ);
            }
            ChunkScope chunk(out, "XYZI");
            out.Int32(static_cast<int32_t>(m.voxels.size()));
            // Voxels go out as they lie in memory, so the layout of VoxVoxel is the layout in the
            // file.
            out.Bytes(m.voxels.data(), m.voxels.size() * sizeof(VoxVoxel));
        }
        for (size_t i = 0; i < file.nodes.size(); ++i) WriteNode(out, static_cast<int>(i), file.nodes[i]);
        for (const VoxLayer& l : file.layers) {
            ChunkScope chunk(out, "LAYR");
            out.Int32(l.id);
            Pairs attrs;
            NameHidden(attrs, l.name, l.hidden);
            Dict(out, attrs);
            out.Int32(-1);  // reserved
        }
        if (file.palette.fromFile) {
            ChunkScope chunk(out, "RGBA");
            out.Bytes(file.palette.rgba.data(), file.palette.rgba.size() * 4);
        }
        if (file.imap) {
            ChunkScope chunk(out, "IMAP");
            out.Bytes(file.imap->data(), file.imap->size());
        }
        // Only the 4 bytes of the field itself are taken off. With one model without voxels,
        // childrenAt is 16 and the sink ends at 60, which gives 40: 24 for SIZE and 16 for XYZI.
        out.PatchInt32(childrenAt, static_cast<int32_t>(out.Size() - childrenAt - 4));
    }
    // The reader is the one definition of a valid file: what it rejects is not handed out.
    if (!ReadVox(out.Data(), error)) return std::nullopt;
    return std::move(out.Data());
}

}  // namespace vb
