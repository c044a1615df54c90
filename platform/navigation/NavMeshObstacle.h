#pragma once
// A box that carves a hole in the navigation mesh while it is present (enabled on an active object): agents
// path around it. Centre and size are in the object's space; the object's position, yaw and scale apply
// (tilt is ignored: the box stays upright). Moving it, resizing it or switching it off re-carves the mesh
// on the next navigation update; removing or destroying it frees its hole.
#include <cstdint>
#include <vector>

#include "math/Math.h"
#include "navigation/NavTypes.h"
#include "scene/Component.h"

namespace vb {

class NavMeshObstacle : public Component {
public:
    static constexpr const char* kTypeName = "NavMeshObstacle";

    Vec3 m_center{0};
    Vec3 m_size{1, 1, 1};

    template <typename V>
    void Visit(V& v) {
        v.Field("m_center", m_center);
        v.Field("m_size", m_size);
    }

    // The box in world space.
    NavBox WorldBox() const;
    // True while part of the box is carved into the mesh (false when it lies off the mesh).
    bool IsCarving() const { return !m_pieces.empty(); }

    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class NavigationWorld;
    std::vector<uint32_t> m_pieces;  // obstacle pieces in the tile cache
    NavBox m_carvedBox;              // the box the pieces were made for
    bool m_applied = false;          // m_carvedBox is what the mesh shows (carved, or logged as off the mesh)
    // What m_carvedBox was worked out from: most obstacles (finished buildings) never move, so an equal
    // pose stamp, centre and size skip working the box out again.
    uint64_t m_carvedPose = 0;
    Vec3 m_carvedCenter{0};
    Vec3 m_carvedSize{0};
};

}  // namespace vb
