#pragma once
// A completion reaction that moves the player's view distance: when its building is finished in play, the
// camera zooms to `m_offset` and keeps it as the stored zoom (an open window leaves the camera where it
// is, but the zoom is stored all the same). Finding the building complete at start-up does not zoom.
#include "scene/Component.h"
#include "voxel/IBuildingCompleted.h"

namespace vb {

class CameraZoom : public Component, public IBuildingCompleted {
public:
    static constexpr const char* kTypeName = "CameraZoom";

    float m_offset = 62.0f;  // scene units: the camera distance to zoom to

    template <typename V>
    void Visit(V& v) {
        v.Field("m_offset", m_offset);
    }

    void Execute() override;
    void ExecuteComplited() override {}
    void Disable() override {}
};

}  // namespace vb
