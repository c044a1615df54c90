// A loader's baked mesh against its model: the mesh the bake would make from the model now, compared by
// box, face count and colours, so that a stale mesh or one copied from another building is reported.
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "ValidateContext.h"
#include "app/tools/bake/Bake.h"
#include "assets/AssetStore.h"
#include "gltf/GlbMesh.h"
#include "voxel/MeshHandler.h"
#include "voxel/VoxLoader.h"

namespace vb::validate {
namespace {

// Positions are multiples of the brick size; anything closer than this is the same place (units).
constexpr float kSamePlace = 1e-3f;

std::string Point(const Vec3& v) {
    return fmt::format("({:g}, {:g}, {:g})", v.x, v.y, v.z);
}

bool SamePlace(const Vec3& a, const Vec3& b) {
    const Vec3 d = glm::abs(a - b);
    return d.x < kSamePlace && d.y < kSamePlace && d.z < kSamePlace;
}

// The palette indices a mesh's faces of one colour look up (those in the palette row); faces of several
// colours show pictures below it.
std::set<int> ColoursOf(const Mesh& mesh) {
    std::set<int> out;
    for (const Vec2& uv : mesh.UVs())
        if (uv.y == 0) out.insert(static_cast<int>(std::lround(uv.x * 255.0f)) + 1);
    return out;
}

std::string List(const std::set<int>& s) {
    return fmt::format("{}", fmt::join(s, ", "));
}

}  // namespace

void CheckBakedMesh(Context& cx, const VoxLoader& l, const std::string& where,
                    const bake::LoadedModel& model) {
    const std::string asset = MeshHandler::MeshAssetName(l.m_fileName);
    const AssetStore& assets = cx.world.Service<AssetStore>();
    if (!assets.Exists(asset)) {
        cx.Problem(where, "VoxLoader.m_fileName",
                   fmt::format("no baked mesh '{}' (run voxburg-bake)", asset));
        return;
    }
    std::string why;
    const auto baked = ReadGlbMesh(assets.Read(asset), asset, &why);
    if (!baked) {
        cx.Problem(where, "VoxLoader.m_fileName",
                   fmt::format("the baked mesh '{}' is broken: {}", asset, why));
        return;
    }
    FacePictures pictures;
    const auto wanted = MeshHandler::CreateSolidMesh(model.grid, model.min, l.m_voxSize, pictures);
    std::vector<Vec2> uvs = wanted->UVs();
    for (const FacePictures::Use& use : pictures.uses)
        for (uint32_t k = 0; k < 4; ++k) uvs[use.firstVertex + k].y = 1;  // off the palette row, as baked
    wanted->SetUVs(std::move(uvs));
    const std::string stale = fmt::format(
        "the baked mesh '{}' is not made from '{}' (stale or copied: run "
        "voxburg-bake)",
        asset, l.m_fileName);
    const Bounds& a = baked->GetBounds();
    const Bounds& b = wanted->GetBounds();
    if (!SamePlace(a.Min(), b.Min()) || !SamePlace(a.Max(), b.Max())) {
        cx.Problem(where, "VoxLoader.m_fileName",
                   fmt::format("{}: its box is {} to {}, the model's {} to {}", stale, Point(a.Min()),
                               Point(a.Max()), Point(b.Min()), Point(b.Max())));
        return;
    }
    const size_t faces = baked->Indices().size() / 3, wantedFaces = wanted->Indices().size() / 3;
    if (faces != wantedFaces) {
        cx.Problem(where, "VoxLoader.m_fileName",
                   fmt::format("{}: it has {} faces, the model makes {}", stale, faces, wantedFaces));
        return;
    }
    const std::set<int> colours = ColoursOf(*baked), wantedColours = ColoursOf(*wanted);
    if (colours != wantedColours)
        cx.Problem(
            where, "VoxLoader.m_fileName",
            fmt::format("{}: it shows colours {}, the model {}", stale, List(colours), List(wantedColours)));
}

}  // namespace vb::validate
