// The scene graph chunks: transform, group and shape nodes, layers, and the checks that make the graph one
// the flattener can walk without further checks: every reference valid, no cycle, every node reached.
#include <fmt/format.h>

#include <charconv>
#include <limits>

#include "vox/VoxReader.h"
#include "vox/VoxReaderDetail.h"

namespace vb {

// Bits 0-1 hold the column of row 0, bits 2-3 that of row 1, and bits 4-6 the signs of rows 0 to
// 2. The byte 4 is the identity: columns 0 and 1, which leaves 2, and no sign bit. `out` is left
// untouched when the byte is refused.
bool DecodeVoxRotation(uint8_t packed, VoxRotation& out) {
    const int c0 = packed & 3, c1 = (packed >> 2) & 3;
    // Two bits can also say 3, which is no axis, and two rows cannot share a column.
    if ((packed & 0x80) || c0 == 3 || c1 == 3 || c0 == c1) return false;
    out.column[0] = c0;
    out.column[1] = c1;
    // The three columns add up to 0 + 1 + 2 = 3, so the last follows from the other two: 1 and 2
    // leave 0.
    out.column[2] = 3 - c0 - c1;
    // A set bit means minus: 17 gives columns 1, 0, 2 and a negative row 0, a quarter turn about
    // the third axis.
    for (int r = 0; r < 3; ++r) out.sign[r] = (packed >> (4 + r)) & 1 ? -1 : 1;
    return true;
}

// The inverse of DecodeVoxRotation. It checks nothing and does not store column[2], so `r` must
// already be a permutation; the identity gives 0 | 1 << 2 = 4.
uint8_t EncodeVoxRotation(const VoxRotation& r) {
    int b = r.column[0] | r.column[1] << 2;
    for (int i = 0; i < 3; ++i)
        if (r.sign[i] < 0) b |= 1 << (4 + i);
    return static_cast<uint8_t>(b);
}

namespace voxread {

namespace {

using voxbytes::ChunkReader;

// A decimal integer and nothing else (no spaces, no plus sign).
bool ParseInt(std::string_view s, int64_t& out) {
    // Twelve characters cover every int32_t with its sign and cannot overflow the int64_t; callers
    // apply their own range afterwards.
    if (s.empty() || s.size() > 12) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // Without p == end, "12a" would pass as 12. `out` may have been written even when this returns
    // false.
    return ec == std::errc() && p == end;
}

// Calls visit(key, value, offsetOfValue) for every pair; visit returns false after failing the reader.
template <typename Visit>
bool ReadDict(ChunkReader& in, Visit visit) {
    int32_t pairs = 0;
    // A pair is two strings of at least their 4-byte length each.
    if (!in.Count(pairs, 8, "dictionary pair count", kVoxMaxDictPairs)) return false;
    for (int32_t i = 0; i < pairs; ++i) {
        std::string_view key, value;
        if (!in.String(key, "dictionary key")) return false;
        // Taken before the value is read, so an error points at the start of the value and not
        // behind it.
        const size_t valueAt = in.Pos();
        if (!in.String(value, "dictionary value")) return false;
        // Repeated keys are not refused; visit sees each pair in turn, so with the visitors here
        // the last one wins.
        if (!visit(key, value, valueAt)) return false;
    }
    return true;
}

// Any other text, the empty one included, fails the file. Without the key this is not called and
// `out` keeps its default.
bool ReadHidden(ChunkReader& in, std::string_view value, size_t at, bool& out) {
    if (value == "0" || value == "1") {
        out = value == "1";
        return true;
    }
    return in.FailAt(at, fmt::format("_hidden is \"{}\", not 0 or 1", value));
}

bool ReadFrameIndex(ChunkReader& in, std::string_view value, size_t at, int& out) {
    int64_t f = 0;
    // The upper limit must be tested on the 64-bit value: 99999999999 parses but would not fit the
    // int below.
    if (!ParseInt(value, f) || f < 0 || f > std::numeric_limits<int32_t>::max())
        return in.FailAt(at, fmt::format("_f is \"{}\", not a frame number", value));
    out = static_cast<int>(f);
    return true;
}

bool ReadFrame(ChunkReader& in, VoxFrame& frame) {
    // Keys not named here are accepted and ignored, and a missing key leaves the frame's default
    // in place.
    return ReadDict(in, [&](std::string_view key, std::string_view value, size_t at) {
        if (key == "_r") {
            int64_t r = 0;
            VoxRotation rot;
            // The range is tested before the cast, or 260 would shrink to 4 and pass as the
            // identity. The decoded matrix is dropped; decoding here is what lets FlattenVox
            // decode the byte again without looking at the result.
            if (!ParseInt(value, r) || r < 0 || r > 255 || !DecodeVoxRotation(static_cast<uint8_t>(r), rot))
                return in.FailAt(at,
                                 fmt::format("_r is \"{}\", not a rotation (a signed permutation)", value));
            frame.rotation = static_cast<uint8_t>(r);
        } else if (key == "_t") {
            int64_t t[3] = {0, 0, 0};
            std::string_view rest = value;
            // "10 -4 0" is taken apart as "10" with "-4 0" left, then "-4" with "0" left, then all
            // of the rest. A fourth number stays in the last part and a double space makes an
            // empty part; ParseInt refuses both.
            for (int i = 0; i < 3; ++i) {
                const size_t space = rest.find(' ');
                const std::string_view part = i < 2 ? rest.substr(0, space) : rest;
                if ((i < 2 && space == std::string_view::npos) || !ParseInt(part, t[i]) ||
                    t[i] < -kVoxMaxTranslation || t[i] > kVoxMaxTranslation)
                    return in.FailAt(at, fmt::format("_t is \"{}\", not three whole numbers within +-{}",
                                                     value, kVoxMaxTranslation));
                // Reached only when a space was found; npos + 1 would wrap to 0 and read the same
                // part again.
                if (i < 2) rest = rest.substr(space + 1);
            }
            // Stored only after all three have passed, and the translation limit makes the casts
            // lossless.
            frame.tx = static_cast<int32_t>(t[0]);
            frame.ty = static_cast<int32_t>(t[1]);
            frame.tz = static_cast<int32_t>(t[2]);
        } else if (key == "_f") {
            return ReadFrameIndex(in, value, at, frame.frameIndex);
        }
        return true;
    });
}

bool ReadNameAndHidden(ChunkReader& in, std::string& name, bool& hidden) {
    return ReadDict(in, [&](std::string_view key, std::string_view value, size_t at) {
        if (key == "_name")
            name = value;
        else if (key == "_hidden")
            return ReadHidden(in, value, at, hidden);
        return true;
    });
}

bool ReadNodeId(ChunkReader& in, ParsedNode& out) {
    int32_t id = 0;
    if (!in.Int32(id, "node id")) return false;
    out.id = id;
    return true;
}

}  // namespace

bool ReadTransform(ChunkReader& in, ParsedNode& out) {
    VoxNode& n = out.node;
    n.kind = VoxNodeKind::Transform;
    int32_t child = 0, reserved = 0, layer = 0, frames = 0;
    // The order of these calls is the order of the fields in the chunk, so none may be moved. The
    // 4 is the least a frame takes: a dictionary with just its pair count.
    if (!ReadNodeId(in, out) || !ReadNameAndHidden(in, n.name, n.hidden) ||
        !in.Int32(child, "child node id") || !in.Int32(reserved, "reserved id") ||
        !in.Int32(layer, "layer id") ||
        !in.Count(frames, 4, "frame count", std::numeric_limits<int32_t>::max()))
        return false;
    // Stored unchecked. ResolveSceneGraph tests the child once all nodes are known; the layer is
    // never tested, and the flattener takes an unknown layer as visible.
    n.childId = child;
    n.layerId = layer;
    n.frames.resize(static_cast<size_t>(frames));
    for (VoxFrame& f : n.frames)
        if (!ReadFrame(in, f)) return false;
    return true;
}

bool ReadGroup(ChunkReader& in, ParsedNode& out) {
    VoxNode& n = out.node;
    n.kind = VoxNodeKind::Group;
    std::string ignoredName;
    bool ignoredHidden = false;
    int32_t count = 0;
    // Name and hidden flag are read only to get past the dictionary and are then dropped, so a
    // hidden group is still shown. A malformed _hidden fails the file all the same.
    if (!ReadNodeId(in, out) || !ReadNameAndHidden(in, ignoredName, ignoredHidden) ||
        !in.Count(count, 4, "child count", std::numeric_limits<int32_t>::max()))
        return false;
    n.children.resize(static_cast<size_t>(count));
    // File order is kept because it matters: where shapes overlap, the flattener lets the later
    // one win.
    for (int& c : n.children) {
        int32_t v = 0;
        if (!in.Int32(v, "child node id")) return false;
        c = v;
    }
    return true;
}

bool ReadShape(ChunkReader& in, ParsedNode& out) {
    VoxNode& n = out.node;
    n.kind = VoxNodeKind::Shape;
    std::string ignoredName;
    bool ignoredHidden = false;
    int32_t count = 0;
    // At least 8 bytes per model: its id and the pair count of its dictionary. A count of zero is
    // allowed, and such a shape shows nothing.
    if (!ReadNodeId(in, out) || !ReadNameAndHidden(in, ignoredName, ignoredHidden) ||
        !in.Count(count, 8, "model count", std::numeric_limits<int32_t>::max()))
        return false;
    n.models.resize(static_cast<size_t>(count));
    for (VoxShapeModel& m : n.models) {
        int32_t id = 0;
        if (!in.Int32(id, "model id")) return false;
        m.modelId = id;
        // Pairs other than _f pass without a look. `m` is captured by reference, which holds
        // because the dictionary is read to its end within this turn of the loop.
        const bool ok = ReadDict(in, [&](std::string_view key, std::string_view value, size_t at) {
            return key != "_f" || ReadFrameIndex(in, value, at, m.frameIndex);
        });
        if (!ok) return false;
    }
    return true;
}

// Layer ids are not checked for duplicates; when two layers share one, the flattener goes by the
// first.
bool ReadLayer(ChunkReader& in, VoxLayer& out) {
    int32_t id = 0;
    if (!in.Int32(id, "layer id") || !ReadNameAndHidden(in, out.name, out.hidden)) return false;
    out.id = id;
    return true;  // a reserved id may follow; nothing depends on it
}

namespace {

// Both offsets are the start of the chunk, since the positions of single fields were not kept.
VoxError NodeError(const ParsedNode& n, std::string what) {
    return VoxError{std::string(n.chunk), n.offset, n.offset, std::move(what)};
}

}  // namespace

// Runs in steps that build on each other: index the nodes by id, check each reference, walk the
// graph, then move the nodes out. `file` is changed only in the last step, so a refused graph
// leaves it as it was; after success the nodes in `parsed` are spent.
bool ResolveSceneGraph(std::vector<ParsedNode>& parsed, VoxFile& file, VoxError& error) {
    // A file without node chunks is valid and keeps an empty node list.
    if (parsed.empty()) return true;
    const size_t count = parsed.size();
    std::vector<int> slot(count, -1);  // node id -> index into parsed
    // Unique ids within 0..count-1 for `count` nodes must fill every slot, so no -1 is left after
    // this loop. Ids 2, 0, 1 in file order give slot = {1, 2, 0}.
    for (size_t i = 0; i < count; ++i) {
        const ParsedNode& n = parsed[i];
        if (n.id < 0 || static_cast<size_t>(n.id) >= count) {
            error = NodeError(n, fmt::format("node id {} is outside 0..{} (the file has {} nodes)", n.id,
                                             count - 1, count));
            return false;
        }
        if (slot[static_cast<size_t>(n.id)] >= 0) {
            error = NodeError(
                n, fmt::format("node id {} is used a second time (first by the chunk at byte {})", n.id,
                               parsed[static_cast<size_t>(slot[static_cast<size_t>(n.id)])].offset));
            return false;
        }
        slot[static_cast<size_t>(n.id)] = static_cast<int>(i);
    }
    // Needs an id that passed `valid` and a completed `slot`; it checks neither.
    auto at = [&](int id) -> const ParsedNode& {
        return parsed[static_cast<size_t>(slot[static_cast<size_t>(id)])];
    };
    auto valid = [&](int id) { return id >= 0 && static_cast<size_t>(id) < count; };

    if (at(0).node.kind != VoxNodeKind::Transform) {
        error = NodeError(at(0), "the root node 0 is not a transform node");
        return false;
    }
    // Kinds alternate along the graph: a transform leads to a group or shape, a group only to
    // transforms. The flattener counts on this when it reads `childId` of every node it visits.
    auto link = [&](const ParsedNode& from, int child, bool wantTransform) {
        if (!valid(child)) {
            error = NodeError(
                from, fmt::format("node {} refers to node {}, outside 0..{}", from.id, child, count - 1));
            return false;
        }
        const VoxNodeKind k = at(child).node.kind;
        if (wantTransform != (k == VoxNodeKind::Transform)) {
            error =
                NodeError(from, fmt::format("node {} refers to node {} of the wrong kind", from.id, child));
            return false;
        }
        return true;
    };
    // Must finish before the walk below, which uses child ids as indexes without a test. Node
    // kinds without children or models have empty lists here.
    for (const ParsedNode& n : parsed) {
        const VoxNode& v = n.node;
        if (v.kind == VoxNodeKind::Transform && !link(n, v.childId, false)) return false;
        for (int c : v.children)
            if (!link(n, c, true)) return false;
        for (const VoxShapeModel& m : v.models)
            if (m.modelId < 0 || static_cast<size_t>(m.modelId) >= file.models.size()) {
                error = NodeError(n, fmt::format("node {} shows model {}, the file has {} models", n.id,
                                                 m.modelId, file.models.size()));
                return false;
            }
    }
    // Several transforms may share one group or shape (each reference shows it once more), so the graph
    // need not be a tree; it must not loop. Depth first from the root: a reference to a node still on the
    // path is a cycle. A node never reached is a part of the file nothing shows.
    enum : char { kUnseen, kOnPath, kDone };
    // Indexed by node id, not by position in `parsed`.
    std::vector<char> state(count, kUnseen);
    struct Step {
        int id;
        size_t next;  // the next reference of the node to follow
    };
    // Shapes have no children, so they yield an empty list and are done on their first turn.
    auto references = [&](int id) -> std::vector<int> {
        const VoxNode& v = at(id).node;
        if (v.kind == VoxNodeKind::Transform) return {v.childId};
        return v.children;
    };
    // An explicit stack, so a long chain of nodes in a file cannot exhaust the call stack. `path`
    // and `refs` run in parallel and must be pushed and popped together.
    std::vector<Step> path{{0, 0}};
    std::vector<std::vector<int>> refs{references(0)};
    state[0] = kOnPath;
    while (!path.empty()) {
        // This reference is invalid once `path` grows, so nothing may use it after the push_back
        // below.
        Step& step = path.back();
        if (step.next == refs.back().size()) {
            state[static_cast<size_t>(step.id)] = kDone;
            path.pop_back();
            refs.pop_back();
            continue;
        }
        // Advanced before going down, so the walk continues with the next reference when it comes
        // back.
        const int child = refs.back()[step.next++];
        // If transform 0 leads to group 1 and that lists 0 again, 0 is still on the path and the
        // error names node 1 as the one referring to it.
        if (state[static_cast<size_t>(child)] == kOnPath) {
            error = NodeError(at(step.id), fmt::format("node {} refers to node {}, one of its own ancestors "
                                                       "(a cycle)",
                                                       step.id, child));
            return false;
        }
        // Everything below a finished node has been checked, so a shared node is entered once;
        // otherwise nested sharing could multiply the work without bound.
        if (state[static_cast<size_t>(child)] == kDone) continue;
        state[static_cast<size_t>(child)] = kOnPath;
        path.push_back({child, 0});
        refs.push_back(references(child));
    }
    for (size_t id = 0; id < count; ++id)
        if (state[id] == kUnseen) {
            error = NodeError(at(static_cast<int>(id)),
                              fmt::format("node {} cannot be reached from the root", id));
            return false;
        }
    // From here on the index in `file.nodes` is the node id, which is how the flattener looks up
    // children. The offsets are kept beside them for its error messages.
    file.nodes.resize(count);
    file.nodeOffsets.resize(count);
    for (ParsedNode& n : parsed) {
        file.nodes[static_cast<size_t>(n.id)] = std::move(n.node);
        file.nodeOffsets[static_cast<size_t>(n.id)] = n.offset;
    }
    return true;
}

}  // namespace voxread
}  // namespace vb
