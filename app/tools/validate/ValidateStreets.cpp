// The street network as authored: every crossroad on a street, with a centre marker, a trigger sphere,
// an identifier for the route memory, neighbours that exist, lie along the x or z axis and list it back,
// and a connection to the open network at the moment its street opens.
#include <cmath>
#include <map>

#include "ValidateContext.h"
#include "physics/SphereCollider.h"
#include "render/MeshRenderer.h"
#include "scene/SceneObject.h"
#include "traffic/Crossroad.h"
#include "traffic/RoadProc.h"

namespace vb::validate {
namespace {

constexpr float kAxisTolerance = 0.01f;  // units off the axis a road may wander

// When a street opens, counted in buildings: 0 for streets open from the start, i + 1 for the street of
// entry i of the road controller's list, and a value past every building for a street never opened.
int OpensAt(const Context& cx, const SceneObject* street) {
    if (!street) return 1 << 30;
    for (size_t i = 0; i < cx.roads.size(); ++i)
        if (cx.roads[i] == street) return static_cast<int>(i) + 1;
    return street->ActiveSelf() ? 0 : 1 << 30;
}

}  // namespace

void CheckStreets(Context& cx) {
    for (size_t i = 0; i < cx.roads.size(); ++i) {
        SceneObject* street = cx.roads[i];
        if (!street) continue;
        const std::string where = street->Path();
        if (StreetOf(*street) != street)
            cx.Problem(where, fmt::format("RoadProc.m_roads[{}]", i),
                       "is not a street (a child of \"streets\")");
        std::vector<MeshRenderer*> pieces;
        street->GetComponentsInChildren(pieces, true);
        if (pieces.empty()) cx.Problem(where, "children", "the street has no piece to drop in when it opens");
        for (size_t j = 0; j < i; ++j)
            if (cx.roads[j] == street)
                cx.Problem(where, fmt::format("RoadProc.m_roads[{}]", i),
                           fmt::format("opens again (entry {} opened it)", j));
    }

    for (Crossroad* cr : cx.world.FindObjectsOfType<Crossroad>(true)) {
        const SceneObject& o = cr->Object();
        const std::string where = o.Path();
        const SceneObject* street = StreetOf(o);
        if (!street) cx.Problem(where, "Crossroad", "not on a street (a child of \"streets\")");
        if (!cr->m_myCenterPoint) cx.Problem(where, "Crossroad.m_myCenterPoint", "no centre marker");
        const SphereCollider* sphere = o.GetComponent<SphereCollider>();
        if (!sphere || !sphere->m_isTrigger || !(sphere->m_radius > 0))
            cx.Problem(where, "SphereCollider", "no trigger sphere: cars would never stop here");
        if (cr->GetGuidID().empty())
            cx.Problem(where, "VoxObject.m_guid",
                       "no identifier: the truck's route memory cannot name this crossroad");
        if (!(cr->m_stopDuration >= 0)) cx.Problem(where, "Crossroad.m_stopDuration", "a negative wait");
        if (cr->m_nearbyCrs.empty())
            cx.Problem(where, "Crossroad.m_nearbyCrs", "no road leaves this crossroad");
        bool joined = false;
        const int opens = OpensAt(cx, street);
        for (size_t k = 0; k < cr->m_nearbyCrs.size(); ++k) {
            const Crossroad* n = cr->m_nearbyCrs[k].get();
            const std::string field = fmt::format("Crossroad.m_nearbyCrs[{}]", k);
            if (!n) {
                cx.Problem(where, field, "refers to no crossroad (\"NO WAYS\")");
                continue;
            }
            const Vec3 d = n->Pos() - cr->Pos();
            if (std::abs(d.x) > kAxisTolerance && std::abs(d.z) > kAxisTolerance)
                cx.Problem(where, field,
                           fmt::format("the road to {} runs off the x and z axes", n->Object().Path()));
            if (n == cr) cx.Problem(where, field, "a road to itself");
            bool back = false;
            for (const Ref<Crossroad>& r : n->m_nearbyCrs) back = back || r.get() == cr;
            if (!back)
                cx.Problem(where, field,
                           fmt::format("{} does not list this crossroad back", n->Object().Path()));
            if (OpensAt(cx, StreetOf(n->Object())) <= opens) joined = true;
        }
        // A street open from the start may wait for the next one (the depot yard); one that opens later
        // must join what is open by then.
        if (street && opens > 0 && !joined && !cr->m_nearbyCrs.empty())
            cx.Problem(
                where, "Crossroad.m_nearbyCrs",
                fmt::format("when {} opens, no road leads from here to an open street", street->Name()));
    }
}

}  // namespace vb::validate
