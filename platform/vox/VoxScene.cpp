#include "vox/VoxScene.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "vox/VoxReader.h"

namespace vb {

namespace {

// A rigid placement in file axes: world = M * local + t, M a signed permutation.
struct Transform {
    VoxRotation rot;  // identity
    std::array<int64_t, 3> t{0, 0, 0};

    Transform Then(const VoxRotation& r, const std::array<int64_t, 3>& lt) const {
        // this * (r, lt): rows of this picked through the columns of r.
        Transform out;
        for (int row = 0; row < 3; ++row) {
            const int mid = rot.column[row];
            out.rot.column[row] = r.column[mid];
            out.rot.sign[row] = rot.sign[row] * r.sign[mid];
            out.t[row] = t[row] + rot.sign[row] * lt[static_cast<size_t>(mid)];
        }
        return out;
    }
};

struct Placement {
    int model = 0;
    Transform xf;
    size_t nodeOffset = 0;  // the transform chunk that placed it
    // Per world axis: cell = base + sign * local[column], relative to the scene's min corner once known.
    std::array<int64_t, 3> base{0, 0, 0};
    std::array<int64_t, 3> lo{0, 0, 0}, hi{0, 0, 0};  // placed cells, inclusive
};

const VoxFrame* StillFrame(const VoxNode& n) {
    for (const VoxFrame& f : n.frames)
        if (f.frameIndex == 0) return &f;
    return n.frames.empty() ? nullptr : &n.frames.front();
}

int StillModel(const VoxNode& n) {
    for (const VoxShapeModel& m : n.models)
        if (m.frameIndex == 0) return m.modelId;
    return n.models.empty() ? -1 : n.models.front().modelId;
}

bool LayerHidden(const VoxFile& file, int layerId) {
    for (const VoxLayer& l : file.layers)
        if (l.id == layerId) return l.hidden;
    return false;
}

// The visible shapes in scene order (depth first, children in file order), a shared node once per way down
// to it. The graph must be one the reader accepted: valid references and no cycle. False, with `error`, when
// the walk would visit more than kVoxMaxSceneVisits nodes.
bool CollectPlacements(const VoxFile& file, std::vector<Placement>& out, VoxError& error) {
    if (!file.HasSceneGraph()) {
        const VoxModel& m = file.models.front();
        Placement p;
        p.xf.t = {m.sizeX / 2, m.sizeY / 2, m.sizeZ / 2};  // the pivot at its own place: cells stay put
        out.push_back(p);
        return true;
    }
    struct Visit {
        int node;
        Transform parent;
    };
    std::vector<Visit> stack{{0, Transform{}}};
    size_t visits = 0;
    while (!stack.empty()) {
        const Visit v = stack.back();
        stack.pop_back();
        if (++visits > kVoxMaxSceneVisits) {
            error = VoxError{
                "nTRN", file.nodeOffsets.empty() ? 0 : file.nodeOffsets[0],
                file.nodeOffsets.empty() ? 0 : file.nodeOffsets[0],
                fmt::format("the scene shows its shared nodes more than {} times", kVoxMaxSceneVisits)};
            return false;
        }
        const VoxNode& n = file.nodes[static_cast<size_t>(v.node)];
        if (n.hidden || LayerHidden(file, n.layerId)) continue;
        Transform xf = v.parent;
        if (const VoxFrame* f = StillFrame(n)) {
            VoxRotation r;
            DecodeVoxRotation(f->rotation, r);  // checked by the reader
            xf = v.parent.Then(r, {f->tx, f->ty, f->tz});
        }
        const VoxNode& child = file.nodes[static_cast<size_t>(n.childId)];
        if (child.kind == VoxNodeKind::Shape) {
            const int model = StillModel(child);
            if (model < 0) continue;
            const auto node = static_cast<size_t>(v.node);
            out.push_back(
                {model, xf, node < file.nodeOffsets.size() ? file.nodeOffsets[node] : 0, {}, {}, {}});
        } else {
            for (auto it = child.children.rbegin(); it != child.children.rend(); ++it)
                stack.push_back({*it, xf});
        }
    }
    return true;
}

// Where the model's cells land: a cell's centre v + 1/2 - pivot is turned and moved, then floored, so a
// mirrored axis maps cell c to (t + pivot - 1) - c and a kept one to c + t - pivot.
void PlaceBox(const VoxFile& file, Placement& p) {
    const VoxModel& m = file.models[static_cast<size_t>(p.model)];
    const int64_t size[3] = {m.sizeX, m.sizeY, m.sizeZ};
    for (size_t r = 0; r < 3; ++r) {
        const int col = p.xf.rot.column[r];
        const int64_t pivot = size[col] / 2;
        p.base[r] = p.xf.rot.sign[r] > 0 ? p.xf.t[r] - pivot : p.xf.t[r] + pivot - 1;
        const int64_t a = p.base[r], b = p.base[r] + p.xf.rot.sign[r] * (size[col] - 1);
        p.lo[r] = std::min(a, b);
        p.hi[r] = std::max(a, b);
    }
}

}  // namespace

std::optional<VoxGrid> FlattenVox(const VoxFile& file, VoxError& error) {
    VoxGrid grid;
    if (file.models.empty()) {
        error = VoxError{"file", 0, 0, "no model to show"};
        return std::nullopt;
    }
    std::vector<Placement> placements;
    if (!CollectPlacements(file, placements, error)) return std::nullopt;
    if (placements.empty()) return grid;

    std::array<int64_t, 3> lo{INT64_MAX, INT64_MAX, INT64_MAX}, hi{INT64_MIN, INT64_MIN, INT64_MIN};
    for (Placement& p : placements) {
        PlaceBox(file, p);
        for (size_t r = 0; r < 3; ++r) {
            lo[r] = std::min(lo[r], p.lo[r]);
            hi[r] = std::max(hi[r], p.hi[r]);
        }
        const int64_t ex = hi[0] - lo[0] + 1, ey = hi[1] - lo[1] + 1, ez = hi[2] - lo[2] + 1;
        if (ex > kVoxMaxSceneSide || ey > kVoxMaxSceneSide || ez > kVoxMaxSceneSide ||
            ex * ey * ez > kVoxMaxSceneCells) {
            error = VoxError{
                "nTRN", p.nodeOffset, p.nodeOffset,
                fmt::format("this transform stretches the scene to {} x {} x {} cells (at most {} per "
                            "axis and {} in all)",
                            ex, ey, ez, kVoxMaxSceneSide, kVoxMaxSceneCells)};
            return std::nullopt;
        }
    }
    const int64_t ex = hi[0] - lo[0] + 1, ey = hi[1] - lo[1] + 1, ez = hi[2] - lo[2] + 1;
    // Game axes: x stays, the file's z is up (game y), the file's y runs along game z.
    grid.sizeX = static_cast<int>(ex);
    grid.sizeY = static_cast<int>(ez);
    grid.sizeZ = static_cast<int>(ey);

    // Shapes may show one model many times; what is placed is bounded, what is kept fits the box.
    uint64_t total = 0;
    for (const Placement& p : placements) {
        total += file.models[static_cast<size_t>(p.model)].voxels.size();
        if (total > kVoxMaxPlacedVoxels) {
            error = VoxError{"nTRN", p.nodeOffset, p.nodeOffset,
                             fmt::format("the scene places more than {} voxels", kVoxMaxPlacedVoxels)};
            return std::nullopt;
        }
    }
    grid.cells.resize(static_cast<size_t>(std::min<uint64_t>(total, static_cast<uint64_t>(ex * ey * ez))));
    VoxCell* out = grid.cells.data();
    // Walking everything backwards and keeping the first voxel seen per cell lets the later one win.
    std::vector<uint64_t> seen(static_cast<size_t>((ex * ey * ez + 63) / 64), 0);
    const auto uey = static_cast<uint32_t>(ey), uez = static_cast<uint32_t>(ez);
    for (auto p = placements.rbegin(); p != placements.rend(); ++p) {
        int32_t base[3], sign[3];
        int col[3];
        for (size_t r = 0; r < 3; ++r) {
            base[r] = static_cast<int32_t>(p->base[r] - lo[r]);
            sign[r] = p->xf.rot.sign[r];
            col[r] = p->xf.rot.column[r];
        }
        const bool straight =
            col[0] == 0 && col[1] == 1 && col[2] == 2 && sign[0] > 0 && sign[1] > 0 && sign[2] > 0;
        const std::vector<VoxVoxel>& voxels = file.models[static_cast<size_t>(p->model)].voxels;
        for (auto v = voxels.rbegin(); v != voxels.rend(); ++v) {
            if (v->color == 0) continue;
            uint32_t fx, fy, fz;
            if (straight) {
                fx = static_cast<uint32_t>(base[0] + v->x);
                fy = static_cast<uint32_t>(base[1] + v->y);
                fz = static_cast<uint32_t>(base[2] + v->z);
            } else {
                const int32_t local[3] = {v->x, v->y, v->z};
                fx = static_cast<uint32_t>(base[0] + sign[0] * local[col[0]]);
                fy = static_cast<uint32_t>(base[1] + sign[1] * local[col[1]]);
                fz = static_cast<uint32_t>(base[2] + sign[2] * local[col[2]]);
            }
            const uint64_t bit = (uint64_t{fx} * uey + fy) * uez + fz;
            uint64_t& word = seen[bit >> 6];
            const uint64_t mask = uint64_t{1} << (bit & 63);
            if (word & mask) continue;
            word |= mask;
            *out++ = {static_cast<uint16_t>(fx), static_cast<uint16_t>(fz), static_cast<uint16_t>(fy),
                      v->color};
        }
    }
    grid.cells.resize(static_cast<size_t>(out - grid.cells.data()));
    return grid;
}

}  // namespace vb
